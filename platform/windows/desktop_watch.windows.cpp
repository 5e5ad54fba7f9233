// Win32: the foreground window and the Tab key polled with GetAsyncKeyState, no keyboard hook
// (security software flags global hooks).
#include "platform/desktop_watch.h"

#include <string>
#include <string_view>

#include <windows.h>

#include "platform/windows/wide.windows.h"

namespace norvane::platform {

namespace {

class Win32Watch final : public DesktopWatch {
  public:
    std::optional<ScreenRect> game_in_front() override {
        HWND window = ::GetForegroundWindow();
        if (!window) return std::nullopt;
        wchar_t title[512] = {};
        const int length = ::GetWindowTextW(window, title, 512);
        if (length <= 0 || !is_game_window_title(to_utf8(std::wstring_view(title, length))))
            return std::nullopt;
        RECT r{};
        // The client area: the game draws there, the title bar is the system's.
        if (!::GetClientRect(window, &r)) return std::nullopt;
        POINT top_left{r.left, r.top};
        if (!::ClientToScreen(window, &top_left)) return std::nullopt;
        return ScreenRect{top_left.x, top_left.y, r.right - r.left, r.bottom - r.top};
    }

    bool tab_held() override { return (::GetAsyncKeyState(VK_TAB) & 0x8000) != 0; }
};

} // namespace

bool desktop_watch_supported() {
    return true;
}

std::unique_ptr<DesktopWatch> DesktopWatch::open() {
    return std::make_unique<Win32Watch>();
}

} // namespace norvane::platform
