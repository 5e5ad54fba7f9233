#include "setup/close_client.h"

#include <algorithm>
#include <csignal>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "setup/processes.h"
#include "tests/setup/helpers.h"

using namespace norvane;
using namespace norvane::test;
namespace fs = std::filesystem;

namespace {

// A real process that the "forge" target matches: named java, "fml" on its command line.
class CloseClientTest : public TempEnvTest {
  protected:
    std::unique_ptr<SpawnedProcess> start_game(const char* behaviour) {
        const fs::path java = root / "bin" / "java";
        fs::create_directories(java.parent_path());
        if (!fs::exists(java)) fs::create_symlink(built_program("norvane_close_probe"), java);
        auto game = std::make_unique<SpawnedProcess>(
            java.string(), std::vector<std::string>{behaviour, "120", "fml-close-test"});
        EXPECT_TRUE(game->wait_until_named("java"));
        return game;
    }
    static bool alive(uint32_t pid) { return platform::process_alive(pid); }

    // What the kernel says of a process, for a failure message.
    static std::string status_of(uint32_t pid) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string out;
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("Name:") || line.starts_with("State:") ||
                line.starts_with("PPid:") || line.starts_with("Sig"))
                out += line + "\n";
        return out;
    }

    // The stubborn probe may not have set SIGTERM aside yet right after it is named.
    static bool wait_until_ignoring_sigterm(uint32_t pid) {
        const uint64_t bit = uint64_t{1} << (SIGTERM - 1);
        for (int i = 0; i < 250; ++i) {
            std::ifstream status("/proc/" + std::to_string(pid) + "/status");
            for (std::string line; std::getline(status, line);)
                if (line.starts_with("SigIgn:") &&
                    (std::stoull(line.substr(7), nullptr, 16) & bit) != 0)
                    return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
};

TEST_F(CloseClientTest, PoliteClientEndsOnTheRequest) {
    auto game = start_game("polite");
    ASSERT_TRUE(alive(game->pid()));
    EXPECT_TRUE(close_client("forge"));
    EXPECT_FALSE(alive(game->pid()));
    const auto left = matching_client_processes("forge");
    EXPECT_EQ(std::count(left.begin(), left.end(), game->pid()), 0);
}

TEST_F(CloseClientTest, StubbornClientIsEndedByForce) {
    auto game = start_game("stubborn");
    ASSERT_TRUE(wait_until_ignoring_sigterm(game->pid()));
    // The polite request alone does not end it.
    (void)platform::end_process_tree(game->pid(), false);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(alive(game->pid()));
    EXPECT_TRUE(close_client("forge"));
    EXPECT_FALSE(alive(game->pid()));
}

TEST_F(CloseClientTest, ChildrenOfTheClientEndToo) {
    // The family probe starts a polite child of its own; only the parent matches "forge".
    auto game = start_game("family");
    // The child may still be between fork and exec when the parent is named.
    uint32_t child = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (child == 0 && std::chrono::steady_clock::now() < deadline) {
        for (const auto& p : platform::processes())
            if (p.parent == game->pid() && p.name == "norvane_close_probe") child = p.pid;
        if (child == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(child, 0u);
    EXPECT_TRUE(close_client("forge"));
    // The orphaned child is reaped by whoever adopts it, so give that a moment.
    for (int i = 0; i < 100 && alive(child); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(alive(child)) << status_of(child);
}

TEST_F(CloseClientTest, NothingRunningAnswersAtOnce) {
    EXPECT_TRUE(close_client("oneclient-never-matches-this"));
}

} // namespace
