/*
 * Tests the settings kept in app.json, reached through the channel, auto update and overlay
 * commands and through save_app_settings and load_app_settings. A file is taken whole or not at
 * all: a parse error, a wrong type, a duplicate key or an unknown channel makes every setting read
 * as its default, while unknown members are ignored. Each change reads the file, applies itself
 * and saves every known member again, so unknown members are lost. Saves write a .tmp file beside
 * the target first; a failed save must leave the old file, and a successful one must leave no
 * .tmp.
 */
#include "data/app_settings.h"

#include <gtest/gtest.h>

#include "core/command_table.h"
#include "core/json.h"
#include "overlay/overlay.h"
#include "overlay/overlay_control.h"
#include "tests/support/temp_env.h"

using namespace norvane;
using norvane::test::read_text;
using norvane::test::write_text;

namespace {

class AppSettingsTest : public norvane::test::TempEnvTest {
  protected:
    void SetUp() override {
        TempEnvTest::SetUp();
        // Both areas go into one table because overlay_get and overlay_set read and write the same
        // app.json as the channel and update commands.
        register_app_settings_commands(table);
        register_overlay_commands(table, overlay);
    }
    // Returns the command's own result; a failed prepare is reported as a test failure with its
    // error text.
    CommandResult call(const char* name, Json args = Json::object()) {
        auto prepared = table.prepare(name, args);
        EXPECT_TRUE(prepared.has_value()) << prepared.error();
        return prepared->run();
    }
    std::filesystem::path file() const { return data() / "app.json"; }
    Overlay overlay; // never started: only the setting changes
    CommandTable table;
};

// Defaults: channel "stable", auto update on, overlay off. Reading alone must not create anything
// on disk.
TEST_F(AppSettingsTest, NoFileMeansDefaults) {
    EXPECT_EQ(*call("get_channel"), "stable");
    EXPECT_EQ(*call("get_auto_update"), true);
    EXPECT_EQ(*call("overlay_get"), false);
    EXPECT_FALSE(std::filesystem::exists(data())) << "reading must not create the data folder";
}

// One app.json text and the answers expected from get_channel and get_auto_update after loading
// it.
struct LoadCase {
    const char* text;
    const char* channel; // what get_channel answers
    bool auto_update;
};

class AppSettingsLoad : public AppSettingsTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(AppSettingsLoad, WholeFileIsValidOrDefaults) {
    write_text(file(), GetParam().text);
    EXPECT_EQ(*call("get_channel"), GetParam().channel);
    EXPECT_EQ(*call("get_auto_update"), GetParam().auto_update);
}

// The file is stored inverted: case 0 has "manualUpdates": true and so reads auto update as false.
// Cases 1, 2 and 4 to 10 reject the whole file: an upper-case channel, a text overlay, a
// duplicated key, a non-text rolledBack value, a null manualUpdates, an array, truncated text, an
// empty file and bytes that are not valid UTF-8. Case 3 shows an unknown member is only ignored.
INSTANTIATE_TEST_SUITE_P(
    Files, AppSettingsLoad,
    ::testing::Values(LoadCase{R"({"channel": "beta", "manualUpdates": true})", "beta", false},
                      LoadCase{R"({"channel": "BETA"})", "stable", true},
                      LoadCase{R"({"overlay": "yes", "channel": "beta"})", "stable", true},
                      LoadCase{R"({"channel": "beta", "future": 1})", "beta", true},
                      LoadCase{R"({"channel": "beta", "channel": "beta"})", "stable", true},
                      LoadCase{R"({"channel": "beta", "rolledBack": {"lunar": 1}})", "stable",
                               true},
                      LoadCase{R"({"channel": "beta", "manualUpdates": null})", "stable", true},
                      LoadCase{R"(["channel", "beta"])", "stable", true},
                      LoadCase{R"({"channel": "beta")", "stable", true},
                      LoadCase{"", "stable", true}, LoadCase{"\xff\xfe{}", "stable", true}),
    [](const auto& info) { return "file" + std::to_string(info.index); });

// The saved text has two-space indentation, members in the order channel, rolledBack, overlay,
// manualUpdates, and no final newline.
TEST_F(AppSettingsTest, SaveWritesTheExactFormat) {
    AppSettings s;
    s.channel = "beta";
    s.rolledBack = {{"lunar", "1.0.0"}};
    s.manualUpdates = true;
    ASSERT_TRUE(save_app_settings(file(), s).has_value());
    EXPECT_EQ(read_text(file()), "{\n"
                                 "  \"channel\": \"beta\",\n"
                                 "  \"rolledBack\": {\n"
                                 "    \"lunar\": \"1.0.0\"\n"
                                 "  },\n"
                                 "  \"overlay\": false,\n"
                                 "  \"manualUpdates\": true\n"
                                 "}");
    EXPECT_FALSE(std::filesystem::exists(data() / "app.json.tmp"));
}

// An empty rolledBack is written inline as {}. Names come out in key order, forge before lunar
// even though lunar was given first, and the map loads back equal.
TEST_F(AppSettingsTest, EmptyRolledBackAndKeyOrder) {
    AppSettings s;
    ASSERT_TRUE(save_app_settings(file(), s).has_value());
    EXPECT_NE(read_text(file()).find("\"rolledBack\": {},"), std::string::npos);
    s.rolledBack = {{"lunar", "1.0.0"}, {"forge", "1.0.0"}};
    ASSERT_TRUE(save_app_settings(file(), s).has_value());
    const auto text = read_text(file());
    EXPECT_LT(text.find("forge"), text.find("lunar"));
    EXPECT_EQ(load_app_settings(file()).rolledBack, s.rolledBack);
}

// Turning auto update off is stored as manualUpdates true; the known channel survives the rewrite
// but the unknown member does not.
TEST_F(AppSettingsTest, ChangeDropsUnknownMembersAndKeepsTheRest) {
    write_text(file(), R"({"channel": "beta", "future": 1})");
    ASSERT_TRUE(call("set_auto_update", {{"on", false}}).has_value());
    auto doc = parse_json_strict(read_text(file()));
    ASSERT_TRUE(doc);
    EXPECT_EQ((*doc)["channel"], "beta");
    EXPECT_EQ((*doc)["manualUpdates"], true);
    EXPECT_FALSE(doc->contains("future"));
}

// The unreadable file counts as defaults, so the saved result is the defaults with only the
// overlay changed; overlay_set answers null.
TEST_F(AppSettingsTest, DamagedFileIsReplacedByDefaultsPlusTheChange) {
    write_text(file(), "{not json");
    ASSERT_EQ(*call("overlay_set", {{"on", true}}), nullptr);
    EXPECT_EQ(*call("overlay_get"), true);
    EXPECT_EQ(*call("get_channel"), "stable");
}

// Channel names must match exactly; each rejected value fails with "unknown channel" before
// anything is written, so the file stays byte-identical.
TEST_F(AppSettingsTest, SetChannel) {
    EXPECT_EQ(*call("set_channel", {{"channel", "beta"}}), nullptr);
    EXPECT_EQ(*call("get_channel"), "beta");
    const auto before = read_text(file());
    for (const char* bad : {"Beta", "nightly", ""}) {
        auto answer = call("set_channel", {{"channel", bad}});
        ASSERT_FALSE(answer.has_value());
        EXPECT_EQ(answer.error(), "unknown channel");
    }
    EXPECT_EQ(read_text(file()), before);
    EXPECT_EQ(*call("set_channel", {{"channel", "stable"}}), nullptr);
    EXPECT_EQ(*call("get_channel"), "stable");
}

TEST_F(AppSettingsTest, UnknownDataFolder) {
    // With LOCALAPPDATA unset every setter fails, yet the getters below still answer the defaults.
    set_env("LOCALAPPDATA", std::nullopt);
    for (auto [name, args] : {std::pair{"set_auto_update", Json{{"on", false}}},
                              std::pair{"overlay_set", Json{{"on", true}}},
                              std::pair{"set_channel", Json{{"channel", "beta"}}}}) {
        auto answer = call(name, args);
        ASSERT_FALSE(answer.has_value()) << name;
        EXPECT_EQ(answer.error(), "cannot find your local app data folder on this system");
    }
    EXPECT_EQ(*call("get_auto_update"), true);
    EXPECT_EQ(*call("get_channel"), "stable");
    // An unknown channel is still the first thing reported.
    EXPECT_EQ(call("set_channel", {{"channel", "x"}}).error(), "unknown channel");
}

// A half-written .tmp from an earlier run does not affect reading, and the next save replaces it
// and leaves none behind.
TEST_F(AppSettingsTest, LeftoverTempFileFromAnInterruptedWrite) {
    write_text(file(), R"({"channel": "beta"})");
    write_text(data() / "app.json.tmp", "{\"channel\": \"sta");
    EXPECT_EQ(*call("get_channel"), "beta");
    EXPECT_EQ(*call("get_auto_update"), true);
    ASSERT_EQ(*call("set_auto_update", {{"on", false}}), nullptr);
    EXPECT_FALSE(std::filesystem::exists(data() / "app.json.tmp"));
    auto doc = parse_json_strict(read_text(file()));
    ASSERT_TRUE(doc);
    // The rewritten file holds all four members, with defaults filled in for those the old file
    // lacked.
    EXPECT_EQ(dump_compact(*doc),
              R"({"channel":"beta","rolledBack":{},"overlay":false,"manualUpdates":true})");
}

TEST_F(AppSettingsTest, WriteFailureKeepsThePreviousFile) {
    ASSERT_EQ(*call("set_channel", {{"channel", "beta"}}), nullptr);
    const auto before = read_text(file());
    // A folder where the temporary file must go makes the write fail.
    std::filesystem::create_directories(data() / "app.json.tmp" / "blocker");
    // The .tmp path is a non-empty folder, so creating the temporary file fails; the error text
    // must not be empty.
    auto answer = call("set_auto_update", {{"on", false}});
    ASSERT_FALSE(answer.has_value());
    EXPECT_FALSE(answer.error().empty());
    EXPECT_EQ(read_text(file()), before);
}

// dump_pretty writes empty objects inline as {} and leaves non-ASCII text unescaped.
TEST(JsonFormat, PrettyMatchesTheFileFormat) {
    EXPECT_EQ(dump_pretty(Json::object()), "{}");
    Json v = Json::object();
    v["a"] = Json::array({1, "é"});
    v["b"] = Json::object();
    EXPECT_EQ(dump_pretty(v), "{\n  \"a\": [\n    1,\n    \"é\"\n  ],\n  \"b\": {}\n}");
}

// The temporary path keeps the whole file name and adds .tmp after it, with or without a folder.
TEST(JsonFormat, TempPathReplacesTheExtension) {
    EXPECT_EQ(json_temp_path("/x/app.json"), std::filesystem::path("/x/app.json.tmp"));
    EXPECT_EQ(json_temp_path("keys.json"), std::filesystem::path("keys.json.tmp"));
}

} // namespace
