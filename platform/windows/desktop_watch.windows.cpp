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
    Win32Watch() : woken_(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
    ~Win32Watch() override {
        if (woken_) ::CloseHandle(woken_);
    }
    Win32Watch(const Win32Watch&) = delete;
    Win32Watch& operator=(const Win32Watch&) = delete;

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

    bool tab_held() override {
        return (::GetAsyncKeyState(VK_TAB) & 0x8000) != 0 &&
               (::GetAsyncKeyState(VK_MENU) & 0x8000) == 0;
    }

    // The key state is polled: nothing here tells when it changes.
    bool tells_changes() const override { return false; }

    void wait(std::optional<std::chrono::milliseconds> limit) override {
        const DWORD ms = limit ? static_cast<DWORD>(limit->count()) : INFINITE;
        if (woken_)
            ::WaitForSingleObject(woken_, ms);
        else
            ::Sleep(ms == INFINITE ? 1000 : ms);
    }

    void wake() override {
        if (woken_) ::SetEvent(woken_);
    }

  private:
    HANDLE woken_;
};

} // namespace

bool desktop_watch_supported() {
    return true;
}

std::unique_ptr<DesktopWatch> DesktopWatch::open() {
    return std::make_unique<Win32Watch>();
}

} // namespace norvane::platform
