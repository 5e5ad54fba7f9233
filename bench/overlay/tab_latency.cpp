// Tab down -> a window mapped, timed inside one process: the key goes in through XTEST and the
// map is seen as the MapNotify event of the window, on one X connection, so no tool process
// starts per round.
//
//   tab_latency ROUNDS TITLE   times the window titled TITLE (the app's "Norvane overlay")
//   tab_latency ROUNDS         times a bare client started here: its own connection and thread,
//                              XInput2 raw key events on the root window, map on Tab down and
//                              unmap on Tab up, nothing else (the floor the app is compared with)
//
// Prints one line: rounds, median, min and max in milliseconds.
#include <xcb/xcb.h>
#include <xcb/xinput.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint8_t kTabKeycode = 23; // Tab on the X servers' evdev keymap (Xvfb's too)

template <typename T> struct Freed {
    void operator()(T* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, Freed<T>>;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "tab_latency: %s\n", what);
    std::exit(1);
}

xcb_screen_t* first_screen(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data;
}

std::string title_of(xcb_connection_t* c, xcb_window_t w) {
    Reply<xcb_get_property_reply_t> r{xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
        nullptr)};
    if (!r || xcb_get_property_value_length(r.get()) <= 0) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(r.get())),
                       static_cast<size_t>(xcb_get_property_value_length(r.get())));
}

// The window titled `title` anywhere under `parent`, or 0.
xcb_window_t find(xcb_connection_t* c, xcb_window_t parent, const std::string& title) {
    Reply<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr)};
    if (!tree) return 0;
    const xcb_window_t* kids = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (title_of(c, kids[i]) == title) return kids[i];
        if (xcb_window_t found = find(c, kids[i], title)) return found;
    }
    return 0;
}

// Waits for the next MapNotify (or UnmapNotify) of `w`.
void wait_for(xcb_connection_t* c, xcb_window_t w, uint8_t kind) {
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        const uint8_t type = e->response_type & 0x7f;
        const bool hit = (type == XCB_MAP_NOTIFY && kind == XCB_MAP_NOTIFY &&
                          reinterpret_cast<xcb_map_notify_event_t*>(e)->window == w) ||
                         (type == XCB_UNMAP_NOTIFY && kind == XCB_UNMAP_NOTIFY &&
                          reinterpret_cast<xcb_unmap_notify_event_t*>(e)->window == w);
        std::free(e);
        if (hit) return;
    }
    fail("the X connection closed");
}

void key(xcb_connection_t* c, uint8_t type) {
    xcb_test_fake_input(c, type, kTabKeycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
}

// A window that maps while Tab is down, driven by raw key events as the app's watch is.
class BareClient {
  public:
    BareClient() : c_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(c_)) fail("no X display for the bare client");
        xcb_screen_t* screen = first_screen(c_);
        window_ = xcb_generate_id(c_);
        const uint32_t values[] = {screen->black_pixel, 1};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 100, 100, 540, 300, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        const std::string title = "bare overlay";
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                            8, static_cast<uint32_t>(title.size()), title.data());
        struct {
            xcb_input_event_mask_t head;
            uint32_t bits;
        } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
               XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE};
        Reply<xcb_input_xi_query_version_reply_t> version{
            xcb_input_xi_query_version_reply(c_, xcb_input_xi_query_version(c_, 2, 0), nullptr)};
        if (!version) fail("the X server has no XInput2");
        if (xcb_request_check(c_,
                              xcb_input_xi_select_events_checked(c_, screen->root, 1, &mask.head)))
            fail("raw key events refused");
        xcb_flush(c_);
        thread_ = std::thread([this] { run(); });
    }
    ~BareClient() {
        stop_ = true;
        xcb_client_message_event_t wake{};
        wake.response_type = XCB_CLIENT_MESSAGE;
        wake.format = 32;
        wake.window = window_;
        wake.type = XCB_ATOM_STRING;
        xcb_send_event(c_, 0, window_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<char*>(&wake));
        xcb_flush(c_);
        thread_.join();
        xcb_disconnect(c_);
    }
    xcb_window_t window() const { return window_; }

  private:
    void run() {
        const uint8_t xi = xcb_get_extension_data(c_, &xcb_input_id)->major_opcode;
        while (!stop_) {
            xcb_generic_event_t* e = xcb_wait_for_event(c_);
            if (!e) return;
            if ((e->response_type & 0x7f) == XCB_GE_GENERIC &&
                reinterpret_cast<xcb_ge_generic_event_t*>(e)->extension == xi) {
                const auto* raw = reinterpret_cast<xcb_input_raw_key_press_event_t*>(e);
                if (raw->detail == kTabKeycode) {
                    if (raw->event_type == XCB_INPUT_RAW_KEY_PRESS)
                        xcb_map_window(c_, window_);
                    else if (raw->event_type == XCB_INPUT_RAW_KEY_RELEASE)
                        xcb_unmap_window(c_, window_);
                    xcb_flush(c_);
                }
            }
            std::free(e);
        }
    }

    xcb_connection_t* c_;
    xcb_window_t window_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) fail("no X display");
    Reply<xcb_test_get_version_reply_t> xtest{
        xcb_test_get_version_reply(c, xcb_test_get_version(c, 2, 2), nullptr)};
    if (!xtest) fail("the X server has no XTEST");

    std::unique_ptr<BareClient> bare;
    xcb_window_t target = 0;
    if (argc > 2) {
        target = find(c, first_screen(c)->root, argv[2]);
        if (!target) fail("no window with that title");
    } else {
        bare = std::make_unique<BareClient>();
        target = bare->window();
    }
    const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, target, XCB_CW_EVENT_MASK, &events);
    xcb_flush(c);

    std::vector<double> shown;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = Clock::now();
        key(c, XCB_KEY_PRESS);
        wait_for(c, target, XCB_MAP_NOTIFY);
        shown.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        key(c, XCB_KEY_RELEASE);
        wait_for(c, target, XCB_UNMAP_NOTIFY);
        // A pause like a player's between two looks at the table, so each round starts at rest.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    std::vector<double> sorted = shown;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%d rounds: median %.2f ms, min %.2f, max %.2f\n", rounds,
                sorted[sorted.size() / 2], sorted.front(), sorted.back());
    bare.reset();
    xcb_disconnect(c);
    return 0;
}
