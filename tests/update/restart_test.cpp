#include "app/update/restart.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/app_install.h"
#include "tests/support/temp_env.h"

using namespace norvane;
using namespace norvane::test;

namespace {

class RestartTest : public TempEnvTest {};

TEST_F(RestartTest, NewProcessGetsTheSameArguments) {
    if (platform::install_restarts_app()) GTEST_SKIP() << "the installer starts the app again";
    const auto file = root / "runs.txt";
    auto first = run_program(built_program("norvane_restart_probe"),
                             {file.string(), "--update", "two words", ""});
    EXPECT_EQ(first.status, 0);
    // The restarted process is not waited for: give it a bounded while to write its line.
    std::string runs;
    for (int i = 0; i < 600; ++i) {
        runs = read_file(file).value_or("");
        if (std::count(runs.begin(), runs.end(), '\n') >= 2) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const std::string line = file.string() + "|--update|two words|\n";
    EXPECT_EQ(runs, line + line);
}

// Windows: the installer, running once this process has gone, starts the app again; the app
// starting itself too would leave two copies.
TEST_F(RestartTest, LeavesTheRestartToTheInstallerWindowsOnly) {
    if (!platform::install_restarts_app()) GTEST_SKIP() << "this system's app restarts itself";
    const auto file = root / "runs.txt";
    auto first = run_program(built_program("norvane_restart_probe"), {file.string(), "--update"});
    EXPECT_EQ(first.status, 0);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(read_file(file).value_or(""), file.string() + "|--update\n");
}

} // namespace
