// X11 through XCB: errors come back per request, so a window that vanishes between two
// questions never reaches a process-wide error handler (GTK owns Xlib's).
#include "platform/desktop_watch.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <xcb/xcb.h>

#include "platform/platform.h"

namespace norvane::platform {

namespace {

constexpr xcb_keysym_t tab_keysym = 0xff09;

template <typename T> struct Reply {
    T* reply = nullptr;
    ~Reply() { std::free(reply); }
    T* operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

class XcbWatch final : public DesktopWatch {
  public:
    XcbWatch(xcb_connection_t* c, xcb_window_t root) : c_(c), root_(root) {
        active_ = atom("_NET_ACTIVE_WINDOW");
        net_name_ = atom("_NET_WM_NAME");
        utf8_ = atom("UTF8_STRING");
        tab_codes_ = keycodes_of(tab_keysym);
    }
    ~XcbWatch() override { xcb_disconnect(c_); }

    std::optional<ScreenRect> game_in_front() override {
        xcb_window_t window = foreground();
        // The focus may sit on a child of the game's top-level window: climb to a titled one.
        for (int depth = 0; window != XCB_NONE && window != root_ && depth < 8; ++depth) {
            if (auto title = title_of(window)) {
                if (!is_game_window_title(*title)) return std::nullopt;
                return rect_of(window);
            }
            window = parent_of(window);
        }
        return std::nullopt;
    }

    bool tab_held() override {
        Reply<xcb_query_keymap_reply_t> keys{
            xcb_query_keymap_reply(c_, xcb_query_keymap(c_), nullptr)};
        if (!keys) return false;
        for (const xcb_keycode_t code : tab_codes_)
            if (keys->keys[code / 8] & (1 << (code % 8))) return true;
        return false;
    }

  private:
    xcb_atom_t atom(const char* name) {
        Reply<xcb_intern_atom_reply_t> r{xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr)};
        return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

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
        if (!focus || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT) return XCB_NONE;
        return focus->focus;
    }

    std::optional<std::string> text_property(xcb_window_t window, xcb_atom_t property,
                                             xcb_atom_t type) {
        if (property == XCB_ATOM_NONE) return std::nullopt;
        Reply<xcb_get_property_reply_t> r{xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window, property, type, 0, 1024), nullptr)};
        if (!r || r->type == XCB_ATOM_NONE) return std::nullopt;
        return std::string(static_cast<const char*>(xcb_get_property_value(r.reply)),
                           static_cast<size_t>(xcb_get_property_value_length(r.reply)));
    }

    std::optional<std::string> title_of(xcb_window_t window) {
        if (auto title = text_property(window, net_name_, utf8_)) return title;
        return text_property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
    }

    xcb_window_t parent_of(xcb_window_t window) {
        Reply<xcb_query_tree_reply_t> tree{
            xcb_query_tree_reply(c_, xcb_query_tree(c_, window), nullptr)};
        return tree ? tree->parent : XCB_NONE;
    }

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
    xcb_atom_t utf8_ = XCB_ATOM_NONE;
    std::vector<xcb_keycode_t> tab_codes_;
};

} // namespace

bool desktop_watch_supported() {
    // A Wayland session shares no key state with other programs, and gives no foreground window.
    if (env("WAYLAND_DISPLAY")) return false;
    auto session = env("XDG_SESSION_TYPE");
    return !(session && *session == "wayland");
}

std::unique_ptr<DesktopWatch> DesktopWatch::open() {
    if (!desktop_watch_supported()) return nullptr;
    int screen_number = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen_number);
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        return nullptr;
    }
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen_number && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(c);
        return nullptr;
    }
    return std::make_unique<XcbWatch>(c, it.data->root);
}

} // namespace norvane::platform
