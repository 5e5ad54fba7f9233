#include "setup/processes.h"

#include <algorithm>
#include <filesystem>

#include <ostream>

#include <gtest/gtest.h>

#include "tests/setup/helpers.h"
#include "tests/support/temp_env.h"

namespace norvane {
namespace {

using test::SpawnedProcess;

// ---- the match rules, over process facts ---------------------------------------------------

struct MatchCase {
    const char* label;
    const char* name;
    std::vector<std::string> args;
    bool lunar, oneclient, forge;
};

// Names the case in test listings.
void PrintTo(const MatchCase& c, std::ostream* os) {
    *os << c.label;
}

class ClientMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(ClientMatchTest, MatchesEachTargetByNameOrJavaCommandLine) {
    const auto& c = GetParam();
    platform::ProcessInfo process{4242, 1, c.name, c.args};
    EXPECT_EQ(client_process_matches("lunar", process, 1), c.lunar) << c.label;
    EXPECT_EQ(client_process_matches("oneclient", process, 1), c.oneclient) << c.label;
    EXPECT_EQ(client_process_matches("forge", process, 1), c.forge) << c.label;
    EXPECT_FALSE(client_process_matches("badlion", process, 1)) << c.label;
    EXPECT_FALSE(client_process_matches("Lunar", process, 1)) << c.label;
    // The app's own process never matches.
    EXPECT_FALSE(client_process_matches("lunar", process, 4242)) << c.label;
    EXPECT_FALSE(client_process_matches("forge", process, 4242)) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Processes, ClientMatchTest,
    ::testing::Values(
        MatchCase{"Lunar launcher on Windows", "Lunar Client.exe", {}, true, false, false},
        MatchCase{"Lunar launcher on Linux", "lunarclient", {"lunarclient"}, true, false, false},
        MatchCase{"OneClient launcher", "OneClient_App.exe", {}, false, true, false},
        MatchCase{"OneClient launcher, no .exe", "oneclient_app", {}, false, true, false},
        MatchCase{"Lunar game with forge in its arguments",
                  "javaw.exe",
                  {"C:\\Users\\a\\.lunarclient\\jre\\bin\\javaw.exe", "--launch", "Forge"},
                  true,
                  false,
                  false},
        MatchCase{"Forge game",
                  "java",
                  {"java", "-cp", "x", "net.minecraftforge.fml.Launch"},
                  false,
                  false,
                  true},
        MatchCase{"Forge game, fml only", "java.exe", {"java", "FMLTweaker"}, false, false, true},
        MatchCase{
            "OneClient game", "java", {"java", "-Dx=C:/Polyfrost/OneClient/x"}, false, true, false},
        MatchCase{"not java",
                  "python3",
                  {"python3", ".lunarclient", "forge", "oneclient"},
                  false,
                  false,
                  false},
        MatchCase{
            "java for something else", "java", {"java", "-jar", "server.jar"}, false, false, false},
        MatchCase{"name alone is not enough for forge", "forge", {"forge"}, false, false, false}));

TEST(ClientMatch, ArgumentsAreJoinedWithSingleSpaces) {
    // ".lunar" and "client" in two arguments do not make ".lunarclient".
    platform::ProcessInfo split{7, 1, "java", {"java", ".lunar", "client", "fml"}};
    EXPECT_FALSE(client_process_matches("lunar", split, 1));
    EXPECT_TRUE(client_process_matches("forge", split, 1));
}

TEST(LauncherTest, LooksAtLauncherExecutablesOnly) {
    std::vector<platform::ProcessInfo> snapshot{
        {10, 1, "javaw.exe", {"javaw", "-cp", "C:/Users/a/.lunarclient/x"}},
        {11, 1, "ONECLIENT", {}}};
    EXPECT_FALSE(launcher_running(Launcher::Lunar, snapshot)) << "a Lunar game is not the launcher";
    EXPECT_TRUE(launcher_running(Launcher::OneClient, snapshot));
    snapshot.push_back({12, 1, "LUNAR CLIENT", {}});
    EXPECT_TRUE(launcher_running(Launcher::Lunar, snapshot));
}

TEST(MatchingProcesses, LeavesTheOwnProcessOut) {
    std::vector<platform::ProcessInfo> snapshot{{platform::current_pid(), 1, "lunarclient", {}},
                                                {77, 1, "Lunar Client", {}}};
    EXPECT_EQ(matching_client_processes("lunar", snapshot), (std::vector<uint32_t>{77}));
}

// ---- real processes ------------------------------------------------------------------------

class RealProcessTest : public test::TempEnvTest {
  protected:
    std::string sleeper_named(const std::string& name) {
        return test::sleeper_named(root / "bin", name);
    }
};

struct LauncherCase {
    const char* executable;
    Launcher launcher;
    const char* target;
};

// Names the case in test listings.
void PrintTo(const LauncherCase& c, std::ostream* os) {
    *os << c.executable;
}

class RunningLauncherTest : public RealProcessTest,
                            public ::testing::WithParamInterface<LauncherCase> {};

TEST_P(RunningLauncherTest, ARunningLauncherIsSeen) {
    const auto& c = GetParam();
    SpawnedProcess launcher(sleeper_named(c.executable), {"120"});
    ASSERT_TRUE(launcher.wait_until_named(c.executable));
    EXPECT_TRUE(launcher_running(c.launcher));
    const auto ids = matching_client_processes(c.target);
    EXPECT_NE(std::find(ids.begin(), ids.end(), launcher.pid()), ids.end());
    const auto forge = matching_client_processes("forge");
    EXPECT_EQ(std::find(forge.begin(), forge.end(), launcher.pid()), forge.end());
}

INSTANTIATE_TEST_SUITE_P(
    Launchers, RunningLauncherTest,
    ::testing::Values(LauncherCase{"lunarclient", Launcher::Lunar, "lunar"},
                      LauncherCase{"Lunar Client", Launcher::Lunar, "lunar"},
                      LauncherCase{"oneclient", Launcher::OneClient, "oneclient"},
                      LauncherCase{"OneClient_App.exe", Launcher::OneClient, "oneclient"}));

TEST_F(RealProcessTest, SleeperUnderAnotherNameIsNoLauncher) {
    SpawnedProcess other(sleeper_named("lunarclient-helper"), {"120"});
    ASSERT_TRUE(other.wait_until_named("lunarclient-helper"));
    for (const char* target : {"lunar", "oneclient", "forge"}) {
        const auto ids = matching_client_processes(target);
        EXPECT_EQ(std::find(ids.begin(), ids.end(), other.pid()), ids.end()) << target;
    }
}

TEST_F(RealProcessTest, JavaMentioningLunarAndForgeIsLunarNotForge) {
    const std::string sleeper =
        std::string(NORVANE_SOURCE_DIR) + "/tests/setup/probes/Sleeper.java";
    SpawnedProcess game("java", {"-Dgame.dir=/home/a/.lunarclient/offline/1.8.9", "-Dlaunch=forge",
                                 sleeper, "120000"});
    ASSERT_TRUE(game.wait_until_named("java"));
    const auto lunar = matching_client_processes("lunar");
    EXPECT_NE(std::find(lunar.begin(), lunar.end(), game.pid()), lunar.end());
    const auto forge = matching_client_processes("forge");
    EXPECT_EQ(std::find(forge.begin(), forge.end(), game.pid()), forge.end());
}

TEST_F(RealProcessTest, JavaMentioningForgeOnlyIsForge) {
    const std::string sleeper =
        std::string(NORVANE_SOURCE_DIR) + "/tests/setup/probes/Sleeper.java";
    SpawnedProcess game("java",
                        {"-Dfml.ignoreInvalidMinecraftCertificates=true", sleeper, "120000"});
    ASSERT_TRUE(game.wait_until_named("java"));
    const auto forge = matching_client_processes("forge");
    EXPECT_NE(std::find(forge.begin(), forge.end(), game.pid()), forge.end());
    const auto lunar = matching_client_processes("lunar");
    EXPECT_EQ(std::find(lunar.begin(), lunar.end(), game.pid()), lunar.end());
}

} // namespace
} // namespace norvane
