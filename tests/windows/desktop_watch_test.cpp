// The overlay's view of the Windows desktop against real windows: the game is the foreground
// window with "Minecraft" or "Badlion" in its title whose process runs an executable named java
// or javaw (a probe copied under that name), and Tab is read from the system's key state (no
// hook) at the watch's own tick while the game is in front.
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/desktop_watch.h"
#include "platform/files.h"
#include "platform/windows/wide.windows.h"
#include "tests/support/temp_env.h"

namespace {

namespace fs = std::filesystem;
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

ScreenRect client_of(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    POINT p{0, 0};
    ClientToScreen(hwnd, &p);
    return {p.x, p.y, r.right - r.left, r.bottom - r.top};
}

// A window of this test's own process (its executable is not java).
class OwnWindow {
  public:
    explicit OwnWindow(const wchar_t* title) {
        hwnd_ = CreateWindowExW(0, L"STATIC", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 120, 90, 800,
                                600, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        SetForegroundWindow(hwnd_);
        SetActiveWindow(hwnd_);
        pump();
    }
    ~OwnWindow() { DestroyWindow(hwnd_); }
    HWND hwnd() const { return hwnd_; }

  private:
    HWND hwnd_ = nullptr;
};

struct FoundWindow {
    DWORD pid;
    HWND hwnd;
};

// The probe's window, started as `folder/executable` in a process of its own, in front.
class ProcessWindow {
  public:
    ProcessWindow(const fs::path& folder, const std::string& executable, const std::string& title) {
        const fs::path program = folder / norvane::platform::path_from_utf8(executable);
        const auto probe =
            norvane::platform::path_from_utf8(norvane::test::built_program("game_window_probe"));
        if (!CopyFileW(probe.c_str(), program.c_str(), TRUE)) return;
        std::wstring line =
            norvane::platform::command_line(norvane::platform::path_to_utf8(program), {title});
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, &startup, &info))
            return;
        CloseHandle(info.hThread);
        process_ = info.hProcess;
        FoundWindow found{info.dwProcessId, nullptr};
        for (int i = 0; i < 100 && !found.hwnd; ++i) {
            EnumWindows(
                [](HWND hwnd, LPARAM param) -> BOOL {
                    auto* want = reinterpret_cast<FoundWindow*>(param);
                    DWORD pid = 0;
                    GetWindowThreadProcessId(hwnd, &pid);
                    if (pid != want->pid || !IsWindowVisible(hwnd)) return TRUE;
                    want->hwnd = hwnd;
                    return FALSE;
                },
                reinterpret_cast<LPARAM>(&found));
            if (!found.hwnd) pump(100);
        }
        hwnd_ = found.hwnd;
        if (hwnd_) SetForegroundWindow(hwnd_);
        pump();
    }
    ~ProcessWindow() {
        if (hwnd_) PostMessageW(hwnd_, WM_CLOSE, 0, 0);
        if (process_) {
            if (WaitForSingleObject(process_, 10000) != WAIT_OBJECT_0)
                TerminateProcess(process_, 1);
            CloseHandle(process_);
        }
        pump();
    }
    ProcessWindow(const ProcessWindow&) = delete;
    ProcessWindow& operator=(const ProcessWindow&) = delete;
    HWND hwnd() const { return hwnd_; }

  private:
    HANDLE process_ = nullptr;
    HWND hwnd_ = nullptr;
};

// A temporary folder for the probe's copies.
class ProbeFolder {
  public:
    ProbeFolder() {
        path_ =
            fs::temp_directory_path() / ("norvane-watch-" + std::to_string(GetCurrentProcessId()) +
                                         "-" + std::to_string(counter_++));
        fs::create_directories(path_);
    }
    ~ProbeFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    static inline int counter_ = 0;
    fs::path path_;
};

void press(WORD key, bool down) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof input);
}

struct GameCase {
    const char* name;
    std::string executable; // the file name the probe runs as
    std::string title;
    bool game;
};

class GameWindowCase : public ::testing::TestWithParam<GameCase> {};

TEST_P(GameWindowCase, IsTheGameOnlyWithAGameTitleInAJavaProcess) {
    const GameCase& c = GetParam();
    ASSERT_TRUE(norvane::platform::desktop_watch_supported());
    auto watch = DesktopWatch::open();
    ASSERT_NE(watch, nullptr);
    ProbeFolder folder;
    ProcessWindow window(folder.path(), c.executable, c.title);
    ASSERT_NE(window.hwnd(), nullptr) << "the probe's window did not open";
    ASSERT_TRUE(eventually([&] { return GetForegroundWindow() == window.hwnd(); }))
        << "the probe's window could not come to the front";
    if (!c.game) {
        EXPECT_FALSE(watch->game_in_front().has_value());
        return;
    }
    std::optional<ScreenRect> seen;
    ASSERT_TRUE(eventually([&] { return (seen = watch->game_in_front()).has_value(); }));
    const ScreenRect want = client_of(window.hwnd());
    EXPECT_EQ(seen->x, want.x);
    EXPECT_EQ(seen->y, want.y);
    EXPECT_EQ(seen->width, want.width);
    EXPECT_EQ(seen->height, want.height);
}

INSTANTIATE_TEST_SUITE_P(
    DesktopWatch, GameWindowCase,
    ::testing::Values(
        GameCase{"Java", "java.exe", "Minecraft 1.8.9", true},
        GameCase{"JavawAnyCase", "JAVAW.EXE", "BADLION CLIENT", true},
        GameCase{"JavaTitledOtherwise", "java.exe", "Notepad", false},
        GameCase{"BrowserTab", "firefox.exe", "Minecraft Wiki - Mozilla Firefox", false},
        GameCase{"LauncherNamedLikeTheGame", "Minecraft.exe", "Minecraft 1.8.9", false},
        GameCase{"JavaInTheName", "javaupdater.exe", "Minecraft 1.8.9", false}),
    [](const ::testing::TestParamInfo<GameCase>& info) { return std::string(info.param.name); });

TEST(DesktopWatch, AWindowOfThisProcessTitledLikeTheGameIsNotTheGame) {
    auto watch = DesktopWatch::open();
    ASSERT_NE(watch, nullptr);
    OwnWindow own(L"Minecraft 1.8.9");
    ASSERT_EQ(GetForegroundWindow(), own.hwnd()) << "the test window could not come to the front";
    EXPECT_FALSE(watch->game_in_front().has_value());
}

// No key events come without a hook: while the game's process is in front, wait() with no
// limit must come back by itself (the watch's key tick) so Tab is read. A watch that waited for
// events only would never return here, and the run would fail on its time limit.
TEST(DesktopWatch, WithTheGameInFrontWaitComesBackToReadTab) {
    ProbeFolder folder;
    ProcessWindow game(folder.path(), "java.exe", "Minecraft 1.8.9");
    ASSERT_NE(game.hwnd(), nullptr) << "the probe's window did not open";
    ASSERT_TRUE(eventually([&] { return GetForegroundWindow() == game.hwnd(); }))
        << "the game could not come to the front";
    auto watch = DesktopWatch::open();
    ASSERT_NE(watch, nullptr);
    EXPECT_TRUE(watch->tells_changes()) << "no foreground hook";
    press(VK_TAB, true);
    watch->wait(std::nullopt);
    EXPECT_TRUE(watch->tab_held());
    EXPECT_TRUE(watch->game_in_front().has_value());
    press(VK_TAB, false);
}

TEST(DesktopWatch, TabIsReadFromTheKeyStateAndNotWithAlt) {
    auto watch = DesktopWatch::open();
    ASSERT_NE(watch, nullptr);
    OwnWindow window(L"Minecraft 1.8.9");
    press(VK_TAB, false);
    ASSERT_TRUE(eventually([&] { return !watch->tab_held(); }));
    press(VK_TAB, true);
    EXPECT_TRUE(eventually([&] { return watch->tab_held(); })) << "Tab down";
    press(VK_TAB, false);
    EXPECT_TRUE(eventually([&] { return !watch->tab_held(); })) << "Tab up";
    // Alt+Tab switches windows: not the overlay's key.
    press(VK_MENU, true);
    press(VK_TAB, true);
    pump();
    EXPECT_FALSE(watch->tab_held()) << "Alt+Tab";
    press(VK_TAB, false);
    press(VK_MENU, false);
}

} // namespace
