// The norvane-invoke contract: one JSON line; exit 0 result, 1 failure, 2 rejected; 101 on crash.
#include <gtest/gtest.h>

#include "app/registry/all_commands.h"
#include "overlay/overlay.h"
#include "tests/support/temp_env.h"

using norvane::test::run_program;

namespace {

class InvokeTest : public norvane::test::TempEnvTest {
  protected:
    // Each call starts the built norvane-invoke program as a separate process and collects its
    // exit status, stdout and stderr.
    norvane::test::RunResult invoke(std::vector<std::string> args) {
        return run_program(norvane::test::built_program("norvane-invoke"), args);
    }
};

struct InvokeCase {
    std::vector<std::string> args;
    int status;
    std::string out;       // exact stdout
    // An empty string is always found, so rows with "" put no demand on stderr.
    std::string err_holds; // words stderr must hold
};

class InvokeCases : public InvokeTest, public ::testing::WithParamInterface<InvokeCase> {};

TEST_P(InvokeCases, ExitStatusAndOutput) {
    const auto& c = GetParam();
    auto r = invoke(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_NE(r.err.find(c.err_holds), std::string::npos) << r.err;
}

// Status 0 prints the result. An unknown extra argument is ignored, as {"extra": 1} shows. Status
// 1 prints the error as a JSON string on stdout. Status 2 leaves stdout empty and explains on
// stderr: a wrong-case command name, a missing argument, a wrongly typed argument, broken JSON,
// and no arguments at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, InvokeCases,
    ::testing::Values(
        InvokeCase{{"get_channel"}, 0, "\"stable\"\n", ""},
        InvokeCase{{"get_auto_update", R"({"extra": 1})"}, 0, "true\n", ""},
        InvokeCase{{"set_channel", R"({"channel": "Beta"})"}, 1, "\"unknown channel\"\n", ""},
        InvokeCase{{"open_link", R"({"id": "account-it"})"}, 1, "\"unknown link\"\n", ""},
        InvokeCase{{"Get_channel"}, 2, "", "command Get_channel not found"},
        InvokeCase{{"set_channel"}, 2, "", "channel"},
        InvokeCase{{"set_auto_update", R"({"on": "yes"})"}, 2, "", "set_auto_update"},
        InvokeCase{{"get_channel", "{broken"}, 2, "", "JSON"}, InvokeCase{{}, 2, "", "usage"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The two calls are separate processes, so reading back "beta" shows the change was stored, not
// just held in memory.
TEST_F(InvokeTest, ChangesPersistBetweenRuns) {
    EXPECT_EQ(invoke({"set_channel", R"({"channel": "beta"})"}).out, "null\n");
    EXPECT_EQ(invoke({"get_channel"}).out, "\"beta\"\n");
}

// The crash report must carry the thread, the source location and the message. last_crash must
// then return exactly that text.
TEST_F(InvokeTest, CrashTestEndsWith101AndAReport) {
    auto r = invoke({"crash_test"});
    EXPECT_EQ(r.status, 101);
    EXPECT_EQ(r.out, "");
    const auto report = norvane::test::read_text(data() / "crash" / "last.txt");
    EXPECT_NE(report.find("Thread: main\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Where: app/crash_commands.cpp:"), std::string::npos) << report;
    EXPECT_TRUE(report.ends_with("Error: crash test (Ctrl+Alt+Shift+C)\n")) << report;
    // The report is JSON-encoded and followed by a newline, which is the program's one-line output
    // form.
    EXPECT_EQ(invoke({"last_crash"}).out, norvane::Json(report).dump() + "\n");
}

// The page-facing table: every name, how it runs and its declared arguments.
struct Registered {
    // The name the pages call the command by.
    const char* name;
    // Whether the command runs synchronously or asynchronously.
    norvane::Runs runs;
    // Declared argument names and types, in order.
    std::vector<std::pair<std::string, norvane::ArgType>> args;
};

TEST(CommandRegistry, HoldsExactlyTheFortyOneCommands) {
    using norvane::ArgType;
    constexpr auto Sync = norvane::Runs::Sync;
    constexpr auto Async = norvane::Runs::Async;
    const std::vector<Registered> expected = {
        {"status", Sync, {}},
        {"client_running", Sync, {{"target", ArgType::String}}},
        {"close_client", Async, {{"target", ArgType::String}}},
        {"startup", Sync, {}},
        {"agent_install", Sync, {}},
        {"forge_install", Sync, {{"gameDir", ArgType::String}}},
        {"lunar_enable", Sync, {}},
        {"lunar_disable", Sync, {}},
        {"oneclient_enable", Sync, {}},
        {"oneclient_disable", Sync, {}},
        {"backup_create", Sync, {}},
        {"backup_list", Sync, {}},
        {"backup_restore", Sync, {{"name", ArgType::String}}},
        {"backup_open_folder", Sync, {}},
        {"setup_check", Async, {}},
        {"setup_fix", Sync, {}},
        {"my_profile", Async, {{"name", ArgType::String}}},
        {"my_name", Sync, {}},
        {"live_lobby", Sync, {}},
        {"local_games", Sync, {}},
        {"get_keys", Sync, {}},
        {"set_key", Sync, {{"provider", ArgType::String}, {"key", ArgType::String}}},
        {"remove_key", Sync, {{"provider", ArgType::String}}},
        {"get_accent", Sync, {}},
        {"set_accent", Sync, {{"accent", ArgType::String}, {"custom", ArgType::String}}},
        {"set_tab_scale", Sync, {{"scale", ArgType::U32}}},
        {"overlay_get", Sync, {}},
        {"overlay_set", Sync, {{"on", ArgType::Bool}}},
        {"overlay_snapshot", Sync, {}},
        // The overlay's game log: where it is, and the one the player chose instead.
        {"overlay_log", Sync, {}},
        {"overlay_log_set", Sync, {{"path", ArgType::String}}},
        {"get_channel", Sync, {}},
        {"set_channel", Sync, {{"channel", ArgType::String}}},
        {"get_auto_update", Sync, {}},
        {"set_auto_update", Sync, {{"on", ArgType::Bool}}},
        {"check_update", Async, {}},
        {"install_update", Async, {}},
        {"last_crash", Sync, {}},
        {"clear_crash", Sync, {}},
        {"crash_test", Sync, {}},
        {"open_link", Sync, {{"id", ArgType::String}}},
    };
    // The list's own size is checked first, so a shortened list cannot hide a missing command.
    ASSERT_EQ(expected.size(), 41u);
    norvane::CommandTable table;
    norvane::Overlay overlay;
    norvane::register_all_commands(table, overlay); // a duplicate would end the process
    // Equal counts plus every expected name being found means the table holds no extra command.
    EXPECT_EQ(table.names().size(), expected.size()) << "a command the pages do not know";
    for (const auto& want : expected) {
        SCOPED_TRACE(want.name);
        const norvane::Command* got = table.find(want.name);
        ASSERT_NE(got, nullptr) << "not registered";
        EXPECT_EQ(got->runs, want.runs);
        // Names and types are compared in declared order, so reordered arguments fail too.
        std::vector<std::pair<std::string, norvane::ArgType>> args;
        for (const auto& spec : got->args)
            args.emplace_back(spec.name, spec.type);
        EXPECT_EQ(args, want.args);
    }
}

} // namespace
