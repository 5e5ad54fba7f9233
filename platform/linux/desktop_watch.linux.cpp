// X11 through XCB: errors come back per request, so a window that vanishes between two
// questions never reaches a process-wide error handler (GTK owns Xlib's). Tab and Alt come as
// XInput 2 raw key events on the root window and the foreground window as a property change of
// the root, so the watch sleeps in poll() until one of them changes; a server without XInput 2
// is polled instead.
#include "platform/desktop_watch.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/res.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include "platform/platform.h"

namespace norvane::platform {

namespace {

constexpr xcb_keysym_t tab_keysym = 0xff09;
// Each keysym may sit on several keycodes, and keycodes_of collects all of them from the server's
// keyboard map.
constexpr xcb_keysym_t alt_keysyms[] = {0xffe9, 0xffea}; // Alt_L, Alt_R

// The executable a process runs (/proc/PID/exe), else its command name: empty when it is gone.
std::string executable_of(uint32_t pid) {
    // The exe link can be unreadable, for example for another user's process, so the comm file
    // stands in. If that fails too, getline leaves the name empty.
    const std::string proc = "/proc/" + std::to_string(pid);
    std::error_code ec;
    auto exe = std::filesystem::read_symlink(proc + "/exe", ec);
    if (!ec) return exe.string();
    std::ifstream comm(proc + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// Owns one malloc'ed XCB reply and frees it at the end of its scope. It holds null when the
// request failed.
template <typename T> struct Reply {
    T* reply = nullptr;
    ~Reply() { std::free(reply); }
    T* operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

// Answers the desktop questions over one XCB connection, which it owns and closes when destroyed.
// When XInput 2 and the eventfd are both available, key state is tracked from events. Otherwise
// each question asks the server again.
class XcbWatch final : public DesktopWatch {
  public:
    // Atoms and keycodes are looked up once, here. An atom that cannot be interned stays
    // XCB_ATOM_NONE, and the property reads that use it then return nothing.
    XcbWatch(xcb_connection_t* c, xcb_window_t root) : c_(c), root_(root) {
        active_ = atom("_NET_ACTIVE_WINDOW");
        net_name_ = atom("_NET_WM_NAME");
        net_pid_ = atom("_NET_WM_PID");
        utf8_ = atom("UTF8_STRING");
        tab_codes_ = keycodes_of(tab_keysym);
        for (const xcb_keysym_t alt : alt_keysyms)
            for (const xcb_keycode_t code : keycodes_of(alt))
                alt_codes_.push_back(code);
        // The eventfd lets wake() interrupt poll() from another thread. Without it the watch falls
        // back to polling, because events_ needs both.
        woken_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        events_ = woken_ >= 0 && listen_for_changes();
        if (events_) {
            // The keys already down when the watch starts.
            Reply<xcb_query_keymap_reply_t> keys{
                xcb_query_keymap_reply(c_, xcb_query_keymap(c_), nullptr)};
            // If the keymap query fails, Tab and Alt start as up until an event says otherwise.
            if (keys) {
                tab_down_ = any_down(keys->keys, tab_codes_);
                alt_down_ = any_down(keys->keys, alt_codes_);
            }
        }
    }
    ~XcbWatch() override {
        if (woken_ >= 0) close(woken_);
        xcb_disconnect(c_);
    }
    XcbWatch(const XcbWatch&) = delete;
    XcbWatch& operator=(const XcbWatch&) = delete;

    // The first titled window on the way up decides the result. A title or process that is not the
    // game's gives nullopt at once, with no climb further. At most 8 levels are climbed.
    std::optional<ScreenRect> game_in_front() override {
        xcb_window_t window = foreground();
        // The focus may sit on a child of the game's top-level window: climb to a titled one.
        for (int depth = 0; window != XCB_NONE && window != root_ && depth < 8; ++depth) {
            if (auto title = title_of(window)) {
                if (!is_game_window_title(*title)) return std::nullopt;
                const auto pid = pid_of(window);
                if (!pid || !is_game_process(executable_of(*pid))) return std::nullopt;
                return rect_of(window);
            }
            // A failed tree query gives XCB_NONE, which ends the climb.
            window = parent_of(window);
        }
        return std::nullopt;
    }

    bool tab_held() override {
        // With events, the answer comes from the state drain_events keeps and no request is sent.
        // Either way Tab counts only while no Alt key is down, so Alt+Tab does not count.
        if (events_) return tab_down_ && !alt_down_;
        Reply<xcb_query_keymap_reply_t> keys{
            xcb_query_keymap_reply(c_, xcb_query_keymap(c_), nullptr)};
        if (!keys) return false;
        return any_down(keys->keys, tab_codes_) && !any_down(keys->keys, alt_codes_);
    }

    bool tells_changes() const override { return events_; }

    // Returns when a tracked change arrives, when wake() is called, when the limit runs out, or
    // when the connection fails. Events that change nothing keep it waiting.
    void wait(std::optional<std::chrono::milliseconds> limit) override {
        const auto until = limit ? std::chrono::steady_clock::now() + *limit
                                 : std::chrono::steady_clock::time_point::max();
        for (;;) {
            // Events already read with an earlier reply wait in XCB's queue, not on the socket.
            if (events_ && drain_events()) return;
            xcb_flush(c_);
            // -1 makes poll() wait with no time limit.
            int timeout = -1;
            if (limit) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    until - std::chrono::steady_clock::now());
                // The remaining time is worked out again on each round. With a 50 ms limit and 50
                // ms already gone, it returns without polling.
                if (left.count() <= 0) return;
                timeout = static_cast<int>(left.count());
            }
            pollfd fds[2] = {{xcb_get_file_descriptor(c_), POLLIN, 0}, {woken_, POLLIN, 0}};
            const nfds_t count = woken_ >= 0 ? 2 : 1;
            // An interrupted poll() goes round again, with the time left recomputed.
            if (poll(fds, count, timeout) < 0) continue;
            if (count == 2 && (fds[1].revents & POLLIN)) {
                uint64_t n = 0;
                // Reading resets the eventfd counter to zero, so several wake() calls before a
                // wait cause only one early return.
                [[maybe_unused]] const auto got = read(woken_, &n, sizeof n);
                return;
            }
            // A broken connection would keep poll() ready forever, so the wait gives up instead.
            if (fds[0].revents & (POLLERR | POLLHUP)) return;
            if (!events_) {
                // Nothing is listened for: whatever came is read and dropped.
                while (xcb_generic_event_t* e = xcb_poll_for_event(c_))
                    std::free(e);
            }
        }
    }

    // The write adds one to the eventfd counter, which makes its descriptor readable for the
    // poll() in wait.
    void wake() override {
        if (woken_ < 0) return;
        const uint64_t one = 1;
        [[maybe_unused]] const auto put = write(woken_, &one, sizeof one);
    }

  private:
    // The keymap is a bit vector indexed by keycode. Keycode 23, for example, is bit 7 of byte 2.
    static bool any_down(const uint8_t* keys, const std::vector<xcb_keycode_t>& codes) {
        for (const xcb_keycode_t code : codes)
            if (keys[code / 8] & (1 << (code % 8))) return true;
        return false;
    }

    // Raw key presses and releases from every keyboard, and the root's property changes (the
    // window manager's _NET_ACTIVE_WINDOW). False where the server has no XInput 2.
    bool listen_for_changes() {
        // The extension's major opcode is kept so drain_events can tell XInput's generic events
        // from others.
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c_, &xcb_input_id);
        if (!ext || !ext->present) return false;
        xi_opcode_ = ext->major_opcode;
        Reply<xcb_input_xi_query_version_reply_t> version{
            xcb_input_xi_query_version_reply(c_, xcb_input_xi_query_version(c_, 2, 0), nullptr)};
        // Version 2.0 is asked for. A server that answers below 2 has no raw key events.
        if (!version || version->major_version < 2) return false;
        // One mask word follows the header, which is why its length field is 1.
        struct {
            xcb_input_event_mask_t head;
            uint32_t bits;
        } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
               XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE};
        // The request is checked so a refusal shows up here, not later as an error in the event
        // queue.
        if (xcb_generic_error_t* error = xcb_request_check(
                c_, xcb_input_xi_select_events_checked(c_, root_, 1, &mask.head))) {
            std::free(error);
            return false;
        }
        const uint32_t root_events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // Event masks are per client, so this sets only this connection's interest in the root,
        // not other programs' masks.
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &root_events);
        xcb_flush(c_);
        return true;
    }

    // Reads every event waiting; true when Tab, Alt or the foreground window changed.
    bool drain_events() {
        bool changed = false;
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
            // The top bit only marks events sent by SendEvent, and it is masked off so those match
            // too.
            const uint8_t type = e->response_type & 0x7f;
            if (type == XCB_GE_GENERIC) {
                const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(e);
                if (ge->extension == xi_opcode_ && (ge->event_type == XCB_INPUT_RAW_KEY_PRESS ||
                                                    ge->event_type == XCB_INPUT_RAW_KEY_RELEASE)) {
                    const auto* key = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(e);
                    const bool down = ge->event_type == XCB_INPUT_RAW_KEY_PRESS;
                    const auto code = static_cast<xcb_keycode_t>(key->detail);
                    const auto is = [code](const std::vector<xcb_keycode_t>& codes) {
                        for (const xcb_keycode_t c : codes)
                            if (c == code) return true;
                        return false;
                    };
                    // A change counts only when the state flips, so auto-repeated presses of a key
                    // already down report nothing.
                    if (is(tab_codes_) && tab_down_ != down) {
                        tab_down_ = down;
                        changed = true;
                    }
                    if (is(alt_codes_) && alt_down_ != down) {
                        alt_down_ = down;
                        changed = true;
                    }
                }
            } else if (type == XCB_PROPERTY_NOTIFY) {
                const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
                // Other root properties change often and are dropped without waking the caller.
                if (p->atom == active_) changed = true;
            }
            std::free(e);
        }
        return changed;
    }

    // Interns the atom, creating it if the server does not have it yet. A failed request gives
    // XCB_ATOM_NONE.
    xcb_atom_t atom(const char* name) {
        Reply<xcb_intern_atom_reply_t> r{xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr)};
        return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    // Reads the whole keyboard map in one request and scans every keycode's columns. The break
    // counts a keycode once even when the keysym fills several of its columns.
    std::vector<xcb_keycode_t> keycodes_of(xcb_keysym_t keysym) {
        const xcb_setup_t* setup = xcb_get_setup(c_);
        const auto first = setup->min_keycode;
        const int count = setup->max_keycode - first + 1;
        Reply<xcb_get_keyboard_mapping_reply_t> map{xcb_get_keyboard_mapping_reply(
            c_, xcb_get_keyboard_mapping(c_, first, static_cast<uint8_t>(count)), nullptr)};
        std::vector<xcb_keycode_t> codes;
        if (!map) return codes;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.reply);
        const int per = map->keysyms_per_keycode;
        for (int i = 0; i < count; ++i)
            for (int j = 0; j < per; ++j)
                if (syms[i * per + j] == keysym) {
                    codes.push_back(static_cast<xcb_keycode_t>(first + i));
                    break;
                }
        return codes;
    }

    // Reads one 32-bit item of type WINDOW. A missing property, another type or a value shorter
    // than 4 bytes gives nullopt.
    std::optional<xcb_window_t> window_property(xcb_window_t window, xcb_atom_t property) {
        if (property == XCB_ATOM_NONE) return std::nullopt;
        Reply<xcb_get_property_reply_t> r{xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window, property, XCB_ATOM_WINDOW, 0, 1), nullptr)};
        if (!r || r->type != XCB_ATOM_WINDOW || xcb_get_property_value_length(r.reply) < 4)
            return std::nullopt;
        return *static_cast<xcb_window_t*>(xcb_get_property_value(r.reply));
    }

    // _NET_ACTIVE_WINDOW where a window manager keeps it, else the input focus.
    xcb_window_t foreground() {
        if (auto active = window_property(root_, active_); active && *active != XCB_NONE)
            return *active;
        Reply<xcb_get_input_focus_reply_t> focus{
            xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)};
        // Under PointerRoot the focus follows the pointer and names no window, so there is no
        // foreground to report.
        if (!focus || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT) return XCB_NONE;
        return focus->focus;
    }

    // Asks for at most 1024 four-byte units, so a longer text is cut at 4096 bytes. A property
    // type of NONE means the window lacks the property.
    std::optional<std::string> text_property(xcb_window_t window, xcb_atom_t property,
                                             xcb_atom_t type) {
        if (property == XCB_ATOM_NONE) return std::nullopt;
        Reply<xcb_get_property_reply_t> r{xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window, property, type, 0, 1024), nullptr)};
        if (!r || r->type == XCB_ATOM_NONE) return std::nullopt;
        return std::string(static_cast<const char*>(xcb_get_property_value(r.reply)),
                           static_cast<size_t>(xcb_get_property_value_length(r.reply)));
    }

    // The process that owns a window: _NET_WM_PID where the client sets it, else the X server's
    // own record of the client (X-Resource), which LWJGL's windows need.
    std::optional<uint32_t> pid_of(xcb_window_t window) {
        if (net_pid_ != XCB_ATOM_NONE) {
            Reply<xcb_get_property_reply_t> r{xcb_get_property_reply(
                c_, xcb_get_property(c_, 0, window, net_pid_, XCB_ATOM_CARDINAL, 0, 1), nullptr)};
            if (r && r->type == XCB_ATOM_CARDINAL && xcb_get_property_value_length(r.reply) >= 4)
                return *static_cast<uint32_t*>(xcb_get_property_value(r.reply));
        }
        // Asks the X-Resource extension which local process owns the client behind this window.
        xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        Reply<xcb_res_query_client_ids_reply_t> ids{
            xcb_res_query_client_ids_reply(c_, xcb_res_query_client_ids(c_, 1, &spec), nullptr)};
        if (!ids) return std::nullopt;
        for (auto it = xcb_res_query_client_ids_ids_iterator(ids.reply); it.rem;
             xcb_res_client_id_value_next(&it)) {
            // Only a value flagged as a local PID that holds at least one item is taken.
            if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
                xcb_res_client_id_value_value_length(it.data) >= 1)
                return *xcb_res_client_id_value_value(it.data);
        }
        return std::nullopt;
    }

    // The UTF-8 _NET_WM_NAME comes first, and the older WM_NAME string is used where a window
    // lacks it.
    std::optional<std::string> title_of(xcb_window_t window) {
        if (auto title = text_property(window, net_name_, utf8_)) return title;
        return text_property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
    }

    xcb_window_t parent_of(xcb_window_t window) {
        Reply<xcb_query_tree_reply_t> tree{
            xcb_query_tree_reply(c_, xcb_query_tree(c_, window), nullptr)};
        return tree ? tree->parent : XCB_NONE;
    }

    // The geometry gives the size, and translating the origin (0, 0) to the root gives the screen
    // position. If either request fails, there is no rectangle.
    std::optional<ScreenRect> rect_of(xcb_window_t window) {
        Reply<xcb_get_geometry_reply_t> geometry{
            xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr)};
        Reply<xcb_translate_coordinates_reply_t> at{xcb_translate_coordinates_reply(
            c_, xcb_translate_coordinates(c_, window, root_, 0, 0), nullptr)};
        if (!geometry || !at) return std::nullopt;
        return ScreenRect{at->dst_x, at->dst_y, geometry->width, geometry->height};
    }

    xcb_connection_t* c_;
    xcb_window_t root_;
    xcb_atom_t active_ = XCB_ATOM_NONE;
    xcb_atom_t net_name_ = XCB_ATOM_NONE;
    xcb_atom_t net_pid_ = XCB_ATOM_NONE;
    xcb_atom_t utf8_ = XCB_ATOM_NONE;
    std::vector<xcb_keycode_t> tab_codes_;
    std::vector<xcb_keycode_t> alt_codes_;
    // -1 when eventfd failed; wake() then does nothing and wait() has only the X socket.
    int woken_ = -1;
    bool events_ = false;
    uint8_t xi_opcode_ = 0;
    bool tab_down_ = false;
    bool alt_down_ = false;
};

} // namespace

// An empty WAYLAND_DISPLAY counts as unset, because env() treats empty values as missing.
bool desktop_watch_supported() {
    // A Wayland session shares no key state with other programs, and gives no foreground window.
    if (env("WAYLAND_DISPLAY")) return false;
    auto session = env("XDG_SESSION_TYPE");
    return !(session && *session == "wayland");
}

std::unique_ptr<DesktopWatch> DesktopWatch::open() {
    if (!desktop_watch_supported()) return nullptr;
    int screen_number = 0;
    // With no display name, xcb_connect reads DISPLAY and reports which screen it names.
    xcb_connection_t* c = xcb_connect(nullptr, &screen_number);
    // The connection object is checked for an error state and released before the watch gives up.
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        return nullptr;
    }
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Walks to the screen DISPLAY chose. If that screen is not listed, there is no root window to
    // watch.
    for (int i = 0; i < screen_number && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(c);
        return nullptr;
    }
    return std::make_unique<XcbWatch>(c, it.data->root);
}

} // namespace norvane::platform
