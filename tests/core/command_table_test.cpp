/*
 * Tests CommandTable's two-step call. prepare finds a command by exact name and checks the JSON
 * arguments against its declared names and types, giving a runnable call or an error sentence; run
 * then executes the body and gives a Json value or the body's failure text. sample_table builds
 * commands with no arguments, one String, one U32, one Bool, one that always fails and one async
 * one, and each test prepares against a fresh table. The cases pin down which values each type
 * accepts, that extra members are ignored and that a rejected call never reaches its body.
 */
#include "core/command_table.h"

#include <gtest/gtest.h>

using namespace norvane;

namespace {

CommandTable sample_table() {
    CommandTable t;
    t.add(sync_command("status", {}, [](const Args&) -> CommandResult {
        Json r = Json::object();
        r["zeta"] = 1; // member order is insertion order, not alphabetical
        r["alpha"] = 2;
        return r;
    }));
    t.add(sync_command("forge_install", {{"gameDir", ArgType::String}},
                       [](const Args& a) -> CommandResult { return Json(a.str("gameDir")); }));
    t.add(sync_command("set_tab_scale", {{"scale", ArgType::U32}},
                       [](const Args& a) -> CommandResult { return Json(a.u32("scale")); }));
    t.add(sync_command("overlay_set", {{"on", ArgType::Bool}},
                       [](const Args& a) -> CommandResult { return Json(a.flag("on")); }));
    t.add(sync_command("fails", {}, [](const Args&) -> CommandResult {
        // The failure sentence comes back from run unchanged, as
        // FailuresComeBackAsTheExactSentence checks.
        return std::unexpected("unknown channel");
    }));
    t.add(async_command("my_profile", {{"name", ArgType::String}},
                        [](const Args& a) -> CommandResult { return Json(a.str("name")); }));
    return t;
}

struct ArgCase {
    const char* command;
    const char* args;
    bool accepted;
    const char* expect; // the result (accepted) or words the rejection must hold
};

class ArgumentReading : public ::testing::TestWithParam<ArgCase> {};

TEST_P(ArgumentReading, ChecksTypesBeforeTheBodyRuns) {
    const auto& c = GetParam();
    auto table = sample_table();
    // Json::parse here is the ordinary parser; the case strings are all valid JSON.
    auto call = table.prepare(c.command, Json::parse(c.args));
    if (c.accepted) {
        ASSERT_TRUE(call.has_value()) << call.error();
        auto answer = call->run();
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->dump(), c.expect);
    } else {
        ASSERT_FALSE(call.has_value());
        // A rejection must name both the offending argument (expect) and the command, so the
        // message alone locates the fault.
        EXPECT_NE(call.error().find(c.expect), std::string::npos) << call.error();
        EXPECT_NE(call.error().find(c.command), std::string::npos) << call.error();
    }
}

// U32 takes 0 through 4294967295 (2^32 − 1) and rejects one past that. It also rejects -1, 2.5,
// 3.0 (a float although whole), the string "3", null and an absent member. "gamedir" does not
// supply "gameDir", because names match case-sensitively. Bool takes only JSON true/false. A
// command with no declared arguments accepts any object or null, but an array fails with a message
// holding "object".
INSTANTIATE_TEST_SUITE_P(
    Cases, ArgumentReading,
    ::testing::Values(
        ArgCase{"set_tab_scale", R"({"scale": 120})", true, "120"},
        ArgCase{"set_tab_scale", R"({"scale": 0})", true, "0"},
        ArgCase{"set_tab_scale", R"({"scale": 4294967295})", true, "4294967295"},
        ArgCase{"set_tab_scale", R"({"scale": 4294967296})", false, "scale"},
        ArgCase{"set_tab_scale", R"({"scale": -1})", false, "scale"},
        ArgCase{"set_tab_scale", R"({"scale": 2.5})", false, "scale"},
        ArgCase{"set_tab_scale", R"({"scale": 3.0})", false, "scale"},
        ArgCase{"set_tab_scale", R"({"scale": "3"})", false, "scale"},
        ArgCase{"set_tab_scale", R"({"scale": null})", false, "scale"},
        ArgCase{"set_tab_scale", R"({})", false, "scale"},
        ArgCase{"forge_install", R"({})", false, "gameDir"},
        ArgCase{"forge_install", R"({"gamedir": "x"})", false, "gameDir"},
        ArgCase{"forge_install", R"({"gameDir": 5})", false, "gameDir"},
        ArgCase{"forge_install", R"({"gameDir": "C:/mc", "extra": [1]})", true, R"("C:/mc")"},
        ArgCase{"overlay_set", R"({"on": true})", true, "true"},
        ArgCase{"overlay_set", R"({"on": 1})", false, "on"},
        ArgCase{"overlay_set", R"({"on": "true"})", false, "on"},
        ArgCase{"status", R"({"anything": 1, "more": {}})", true, R"({"zeta":1,"alpha":2})"},
        ArgCase{"status", R"(null)", true, R"({"zeta":1,"alpha":2})"},
        ArgCase{"status", R"([1])", false, "object"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Each near miss, including the empty name (giving "command  not found" with two spaces), gets the
// same sentence form, and only the exact name is found.
TEST(CommandTable, NamesAreExactAndCaseSensitive) {
    auto table = sample_table();
    for (const char* name : {"Status", "STATUS", "status ", "stat", ""}) {
        auto call = table.prepare(name, Json::object());
        ASSERT_FALSE(call.has_value()) << name;
        EXPECT_EQ(call.error(), "command " + std::string(name) + " not found");
    }
    EXPECT_TRUE(table.prepare("status", Json::object()).has_value());
}

TEST(CommandTable, FailuresComeBackAsTheExactSentence) {
    auto table = sample_table();
    auto answer = table.prepare("fails", Json::object())->run();
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error(), "unknown channel");
}

// is_async reflects only whether the command was added through async_command or sync_command.
TEST(CommandTable, AsyncCommandsAreMarked) {
    auto table = sample_table();
    EXPECT_TRUE(table.prepare("my_profile", Json{{"name", "Steve"}})->is_async());
    EXPECT_FALSE(table.prepare("status", Json::object())->is_async());
}

TEST(CommandTable, RejectedCallsNeverRunTheBody) {
    CommandTable t;
    int runs = 0;
    // runs is captured by reference and counts every time the body is entered.
    t.add(sync_command("count", {{"n", ArgType::U32}}, [&](const Args&) -> CommandResult {
        ++runs;
        return Json(nullptr);
    }));
    // Both calls fail the U32 check, -1 for being negative and the empty object for lacking n, so
    // runs must stay 0.
    EXPECT_FALSE(t.prepare("count", Json{{"n", -1}}).has_value());
    EXPECT_FALSE(t.prepare("count", Json::object()).has_value());
    EXPECT_EQ(runs, 0);
}

} // namespace
