// The overlay's view of the Windows desktop against a real window of this test: the game is the
// foreground window with "Minecraft" or "Badlion" in its title, and Tab is read from the
// system's key state (no hook).
#include <windows.h>

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/desktop_watch.h"

namespace {

using norvane::platform::DesktopWatch;
using norvane::platform::ScreenRect;

// Lets the window manager catch up: messages of this thread pumped for a moment.
void pump(int ms = 200) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    MSG msg;
    while (GetTickCount() < end) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    }
}

// Polls (bounded) until the watch answers as wanted.
template <class F> bool eventually(F&& done) {
    for (int i = 0; i < 50; ++i) {
        if (done()) return true;
        pump(100);
    }
    return false;
}

class GameWindow {
  public:
    explicit GameWindow(const wchar_t* title) {
        hwnd_ = CreateWindowExW(0, L"STATIC", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 120, 90, 800,
                                600, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        SetForegroundWindow(hwnd_);
        SetActiveWindow(hwnd_);
        pump();
    }
    ~GameWindow() { DestroyWindow(hwnd_); }
    HWND hwnd() const { return hwnd_; }
    ScreenRect client() const {
        RECT r{};
        GetClientRect(hwnd_, &r);
        POINT p{0, 0};
        ClientToScreen(hwnd_, &p);
        return {p.x, p.y, r.right - r.left, r.bottom - r.top};
    }

  private:
    HWND hwnd_ = nullptr;
};

void press(WORD key, bool down) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof input);
}

TEST(DesktopWatch, TheGameInFrontIsItsClientArea) {
    ASSERT_TRUE(norvane::platform::desktop_watch_supported());
    auto watch = DesktopWatch::open();
    ASSERT_NE(watch, nullptr);
    GameWindow game(L"Minecraft 1.8.9");
    ASSERT_EQ(GetForegroundWindow(), game.hwnd()) << "the test window could not come to the front";
    std::optional<ScreenRect> seen;
    ASSERT_TRUE(eventually([&] { return (seen = watch->game_in_front()).has_value(); }));
    const ScreenRect want = game.client();
    EXPECT_EQ(seen->x, want.x);
    EXPECT_EQ(seen->y, want.y);
    EXPECT_EQ(seen->width, want.width);
    EXPECT_EQ(seen->height, want.height);

    // Renamed to something else, it is no game any more.
    SetWindowTextW(game.hwnd(), L"Notepad");
    EXPECT_TRUE(eventually([&] { return !watch->game_in_front().has_value(); }));
    SetWindowTextW(game.hwnd(), L"BADLION CLIENT");
    EXPECT_TRUE(eventually([&] { return watch->game_in_front().has_value(); }));
}

TEST(DesktopWatch, TabIsReadFromTheKeyState) {
    auto watch = DesktopWatch::open();
    ASSERT_NE(watch, nullptr);
    GameWindow game(L"Minecraft 1.8.9");
    press(VK_TAB, false);
    ASSERT_TRUE(eventually([&] { return !watch->tab_held(); }));
    press(VK_TAB, true);
    EXPECT_TRUE(eventually([&] { return watch->tab_held(); })) << "Tab down";
    press(VK_TAB, false);
    EXPECT_TRUE(eventually([&] { return !watch->tab_held(); })) << "Tab up";
}

} // namespace
