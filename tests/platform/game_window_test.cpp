// Which window is the game: its title and the executable of the process that owns it.
#include <string>

#include <gtest/gtest.h>

#include "platform/desktop_watch.h"

namespace {

using norvane::platform::is_game_process;
using norvane::platform::is_game_window;

// One case holds the test name, the window title, the owning process's executable path and the
// expected verdict.
struct WindowCase {
    const char* name;
    const char* title;
    const char* executable;
    bool game;
};

class GameWindowTest : public testing::TestWithParam<WindowCase> {};

TEST_P(GameWindowTest, TitleAndProcessTogether) {
    const auto& c = GetParam();
    // On failure, both inputs are printed beside the wrong verdict.
    EXPECT_EQ(is_game_window(c.title, c.executable), c.game) << c.title << " / " << c.executable;
}

// A window counts only when its process is java or javaw and its title names the game. A java
// process with another title, an empty executable, javaws, or another program under a java folder
// are all rejected.
INSTANTIATE_TEST_SUITE_P(
    Windows, GameWindowTest,
    testing::Values(
        WindowCase{"vanilla_linux", "Minecraft 1.8.9", "/usr/lib/jvm/java-8/bin/java", true},
        WindowCase{"badlion_windows", "Badlion Minecraft Client v4.5.2 (1.8.9)",
                   "C:\\Users\\J\\AppData\\Roaming\\.minecraft\\runtime\\bin\\javaw.exe", true},
        WindowCase{"upper_case_exe", "MINECRAFT", "C:\\Java\\BIN\\JAVA.EXE", true},
        WindowCase{"bare_name", "minecraft", "javaw", true},
        WindowCase{"wiki_in_a_browser", "Minecraft Wiki - Chromium", "/usr/lib/chromium/chromium",
                   false},
        WindowCase{"folder_in_explorer", ".minecraft", "C:\\Windows\\explorer.exe", false},
        WindowCase{"launcher", "Minecraft Launcher", "C:\\XboxGames\\Minecraft Launcher.exe",
                   false},
        WindowCase{"discord_channel", "#minecraft - Discord", "/opt/discord/Discord", false},
        WindowCase{"java_but_not_the_game", "IntelliJ IDEA", "/usr/bin/java", false},
        WindowCase{"process_gone", "Minecraft 1.8.9", "", false},
        WindowCase{"java_in_the_folder_name", "Minecraft", "/opt/java/bin/launcher", false},
        WindowCase{"javaws_is_not_java", "Minecraft", "/usr/bin/javaws", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the name after the last slash or backslash is compared, with case ignored and one trailing
// .exe dropped. "java.exe.bak" keeps a suffix, and a path ending in a slash leaves an empty name.
TEST(GameProcessTest, NamesAreComparedWithoutFolderCaseOrExe) {
    EXPECT_TRUE(is_game_process("java"));
    EXPECT_TRUE(is_game_process("JavaW.Exe"));
    EXPECT_TRUE(is_game_process("/a/b/java"));
    EXPECT_FALSE(is_game_process("java.exe.bak"));
    EXPECT_FALSE(is_game_process("/a/java/"));
}

} // namespace
