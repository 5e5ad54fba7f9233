// Win32: the foreground window comes as a WinEvent (EVENT_SYSTEM_FOREGROUND, delivered out of
// context to this thread's message queue) and Tab is read with GetAsyncKeyState, no keyboard
// hook (security software flags global hooks). There are no key events without one, so the keys
// are polled, and only while the game's process is in front.
#include "platform/desktop_watch.h"

#include <iterator>
#include <string>
#include <string_view>

#include <windows.h>

#include "platform/windows/wide.windows.h"

namespace norvane::platform {

namespace {

// How often the keys are read while the game's process is in front: Tab must show the overlay
// at once, and two key-state reads cost next to nothing.
constexpr DWORD key_tick_ms = 15;

// The full path of the executable a window's process runs; empty when it cannot be read (the
// process is gone, or protected beyond even limited query rights).
std::string executable_of(HWND window) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    if (pid == 0) return {};
    Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process) return {};
    wchar_t path[MAX_PATH * 4] = {};
    DWORD size = static_cast<DWORD>(std::size(path));
    if (!::QueryFullProcessImageNameW(process.get(), 0, path, &size)) return {};
    return to_utf8(std::wstring_view(path, size));
}

// Set by the WinEvent callback, which runs on the thread that set the hook: the watch's own
// (one watch per thread).
thread_local bool foreground_moved = false;

class Win32Watch final : public DesktopWatch {
  public:
    Win32Watch() : woken_(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
        foreground_moved = false;
        hook_ = ::SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr,
                                  &Win32Watch::foreground_changed, 0, 0, WINEVENT_OUTOFCONTEXT);
        game_process_in_front_ = game_process_in_front();
    }
    ~Win32Watch() override {
        if (hook_) ::UnhookWinEvent(hook_);
        if (woken_) ::CloseHandle(woken_);
    }
    Win32Watch(const Win32Watch&) = delete;
    Win32Watch& operator=(const Win32Watch&) = delete;

    std::optional<ScreenRect> game_in_front() override {
        HWND window = ::GetForegroundWindow();
        if (!window) return std::nullopt;
        wchar_t title[512] = {};
        const int length = ::GetWindowTextW(window, title, 512);
        if (length <= 0) return std::nullopt;
        const std::string text = to_utf8(std::wstring_view(title, length));
        // The title first: it is cheap, and most windows fail it.
        if (!is_game_window_title(text) || !is_game_window(text, executable_of(window)))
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

    // The foreground window is told; the keys have no events without a hook, so wait() returns
    // at a short tick while the game's process is in front, and a caller that asks after each
    // wait() sees Tab as soon as it matters. Without the WinEvent hook everything is polled.
    bool tells_changes() const override { return hook_ != nullptr; }

    void wait(std::optional<std::chrono::milliseconds> limit) override {
        const ULONGLONG start = ::GetTickCount64();
        for (;;) {
            pump();
            if (foreground_moved) {
                foreground_moved = false;
                game_process_in_front_ = game_process_in_front();
                return;
            }
            DWORD ms = INFINITE;
            if (limit) {
                const ULONGLONG passed = ::GetTickCount64() - start;
                const auto wanted = static_cast<ULONGLONG>(limit->count());
                if (passed >= wanted) return;
                ms = static_cast<DWORD>(wanted - passed);
            }
            // While the game's process is in front the keys must be read again soon.
            const bool tick = hook_ && game_process_in_front_;
            if (tick && (ms == INFINITE || ms > key_tick_ms)) ms = key_tick_ms;
            const DWORD handles = woken_ ? 1 : 0;
            const DWORD got = ::MsgWaitForMultipleObjectsEx(handles, woken_ ? &woken_ : nullptr, ms,
                                                            QS_ALLINPUT, MWMO_INPUTAVAILABLE);
            if (got == WAIT_OBJECT_0 && handles == 1) return; // woken
            if (got == WAIT_TIMEOUT && tick) return;
            if (got == WAIT_FAILED) {
                ::Sleep(ms == INFINITE ? key_tick_ms : ms);
                return;
            }
        }
    }

    void wake() override {
        if (woken_) ::SetEvent(woken_);
    }

  private:
    static void CALLBACK foreground_changed(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD) {
        foreground_moved = true;
    }

    // The foreground window belongs to a java or javaw process: the game's, whatever its title
    // says now (the title is read again whenever Tab is held).
    static bool game_process_in_front() {
        HWND window = ::GetForegroundWindow();
        return window && is_game_process(executable_of(window));
    }

    // Hands this thread's messages to their windows and the WinEvent callback.
    static void pump() {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }

    HANDLE woken_;
    HWINEVENTHOOK hook_ = nullptr;
    bool game_process_in_front_ = false;
};

} // namespace

bool desktop_watch_supported() {
    return true;
}

std::unique_ptr<DesktopWatch> DesktopWatch::open() {
    return std::make_unique<Win32Watch>();
}

} // namespace norvane::platform
