// The norvane-invoke contract: one JSON line; exit 0 result, 1 failure, 2 rejected; 101 on crash.
#include <gtest/gtest.h>

#include "app/registry/all_commands.h"
#include "tests/support/temp_env.h"

using norvane::test::run_program;

namespace {

class InvokeTest : public norvane::test::TempEnvTest {
protected:
    // Each call starts a fresh process, so state carries between calls only through files.
    norvane::test::RunResult invoke(std::vector<std::string> args) {
        return run_program(norvane::test::built_program("norvane-invoke"), args);
    }
};

struct InvokeCase {
    std::vector<std::string> args;
    int status;
    std::string out;       // exact stdout
    std::string err_holds; // words stderr must hold
};

class InvokeCases : public InvokeTest, public ::testing::WithParamInterface<InvokeCase> {};

TEST_P(InvokeCases, ExitStatusAndOutput) {
    const auto& c = GetParam();
    auto r = invoke(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
    // An empty err_holds makes find return 0, so the stderr check then always passes.
    EXPECT_NE(r.err.find(c.err_holds), std::string::npos) << r.err;
}

// Exit 1 carries a failure sentence as a JSON string on stdout, while exit 2 leaves stdout empty
// and explains on stderr. "Beta" passes the argument check but fails as a value (1), whereas
// "Get_channel", a missing or mistyped argument, bad JSON or no command at all are rejected (2).
// An unknown extra member is ignored.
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
        InvokeCase{{"get_channel", "{broken"}, 2, "", "JSON"},
        InvokeCase{{}, 2, "", "usage"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The second process can only see "beta" if the first one stored it, so this proves persistence; a
// successful set prints null.
TEST_F(InvokeTest, ChangesPersistBetweenRuns) {
    EXPECT_EQ(invoke({"set_channel", R"({"channel": "beta"})"}).out, "null\n");
    EXPECT_EQ(invoke({"get_channel"}).out, "\"beta\"\n");
}

TEST_F(InvokeTest, CrashTestEndsWith101AndAReport) {
    auto r = invoke({"crash_test"});
    EXPECT_EQ(r.status, 101);
    EXPECT_EQ(r.out, "");
    const auto report = norvane::test::read_text(data() / "crash" / "last.txt");
    EXPECT_NE(report.find("Thread: main\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Where: app/crash.cpp:"), std::string::npos) << report;
    EXPECT_TRUE(report.ends_with("Error: crash test (Ctrl+Alt+Shift+C)\n")) << report;
    // last_crash returns the report's whole text as one JSON string line.
    EXPECT_EQ(invoke({"last_crash"}).out, norvane::Json(report).dump() + "\n");
}

TEST(CommandRegistry, EveryCommandIsRegisteredOnce) {
    norvane::CommandTable table;
    norvane::register_all_commands(table); // a duplicate would end the process
    for (const char* name : {"get_channel", "set_channel", "get_auto_update", "set_auto_update",
                             "overlay_get", "overlay_set", "last_crash", "clear_crash",
                             "crash_test", "open_link"})
        EXPECT_NE(table.find(name), nullptr) << name;
}

} // namespace
