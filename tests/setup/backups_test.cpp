/*
 * Tests settings backups: backup_create gathers the app's settings files from the game's
 * config/norvane folder and from the data folder into one JSON document in settings-backups, keyed
 * by "mod/" or "app/" plus the file name. backup_list reads each backup's time back out of its
 * file name, and backup_restore writes entries back to their fixed places. The commands from
 * register_backup_commands are run through a CommandTable. TempEnvTest supplies roaming, data()
 * and set_env.
 */
#include "setup/backups.h"

#include <gtest/gtest.h>

#include "core/command_table.h"
#include "core/json.h"
#include "tests/support/temp_env.h"

using namespace norvane;
using norvane::test::read_text;
using norvane::test::write_text;
namespace fs = std::filesystem;

namespace {

class BackupsTest : public norvane::test::TempEnvTest {
  protected:
    // The game's settings folder for the mod, under roaming/.minecraft/config/norvane.
    fs::path mod() const { return roaming / ".minecraft" / "config" / "norvane"; }
    // Backups live in the data folder, so they too need LOCALAPPDATA.
    fs::path folder() const { return data() / "settings-backups"; }
};

TEST_F(BackupsTest, OnlyAppJsonPresent) {
    write_text(data() / "app.json", R"({"channel": "beta"})");
    // The time is passed in as seconds, and the file name is norvane-settings- followed by it.
    auto name = backup_create(1700000000);
    ASSERT_TRUE(name.has_value()) << name.error();
    EXPECT_EQ(*name, "norvane-settings-1700000000.json");
    // The backup holds each file's parsed JSON rather than its text, printed with two-space
    // indentation after a format marker and the time.
    EXPECT_EQ(read_text(folder() / *name), "{\n  \"norvaneBackup\": 1,\n  \"at\": 1700000000,\n"
                                           "  \"files\": {\n    \"app/app.json\": {\n"
                                           "      \"channel\": \"beta\"\n    }\n  }\n}");
}

TEST_F(BackupsTest, CollectsInOrderAndSkipsBadFiles) {
    // Numbers are kept as written, so 2.50 does not become 2.5 and 1E+300 keeps its form.
    write_text(mod() / "norvane-encounters.json", "[1, 2.50, 1E+300]");
    write_text(mod() / "norvane.json", R"({"b": 1, "a": 2})");
    // A file that does not parse, a two-million-character string and text with an invalid UTF-8
    // byte are all left out without failing the backup.
    write_text(mod() / "norvane-tags.json", "{broken");
    write_text(mod() / "norvane-monthly.json", "\"" + std::string(2'000'000, 'x') + "\"");
    write_text(data() / "appearance.json", "\"bad \xff utf8\"");
    write_text(data() / "app.json", "{}");
    auto name = backup_create(5);
    ASSERT_TRUE(name.has_value());
    const auto text = read_text(folder() / *name);
    EXPECT_NE(text.find("2.50"), std::string::npos) << "numbers are carried as written";
    EXPECT_NE(text.find("1E+300"), std::string::npos);
    auto doc = parse_json_strict(text);
    ASSERT_TRUE(doc);
    std::vector<std::string> keys;
    for (auto& [k, v] : (*doc)["files"].items())
        keys.push_back(k);
    // Entries follow a fixed order with mod files before app files, not the order the files were
    // written, while keys inside each file keep their written order.
    EXPECT_EQ(keys, (std::vector<std::string>{"mod/norvane.json", "mod/norvane-encounters.json",
                                              "app/app.json"}));
    std::vector<std::string> inner;
    for (auto& [k, v] : (*doc)["files"]["mod/norvane.json"].items())
        inner.push_back(k);
    EXPECT_EQ(inner, (std::vector<std::string>{"b", "a"}));
}

TEST_F(BackupsTest, NothingToBackUp) {
    EXPECT_EQ(backup_create(5).error(), "no settings found to back up yet");
    write_text(mod() / "norvane.json", "{}");
    // With a settings file now present, the missing data folder becomes the error instead.
    set_env("LOCALAPPDATA", std::nullopt);
    EXPECT_EQ(backup_create(5).error(), "cannot find your local app data folder");
}

TEST_F(BackupsTest, SameSecondOverwrites) {
    write_text(data() / "app.json", R"({"channel": "a"})");
    ASSERT_TRUE(backup_create(9).has_value());
    write_text(data() / "app.json", R"({"channel": "b"})");
    // The same time gives the same name, so the second backup replaces the first.
    ASSERT_TRUE(backup_create(9).has_value());
    EXPECT_EQ(backup_list().size(), 1u);
    EXPECT_NE(read_text(folder() / "norvane-settings-9.json").find("\"b\""), std::string::npos);
}

TEST_F(BackupsTest, ListTakesTheTimeFromTheName) {
    // Only names whose middle is a number fitting in 64 bits are listed: abc, empty, -3 and
    // 99999999999999999999 are left out, a leading + is accepted, and 18446744073709551615, the
    // largest uint64_t, still fits; a folder with a backup name counts too.
    for (const char* n : {"norvane-settings-12.json", "norvane-settings-abc.json",
                          "norvane-settings-+15.json", "other.json", "norvane-settings-.json",
                          "norvane-settings--3.json", "norvane-settings-99999999999999999999.json",
                          "norvane-settings-18446744073709551615.json"})
        write_text(folder() / n, "{}");
    fs::create_directories(folder() / "norvane-settings-7.json"); // folders count too
    auto list = backup_list();
    std::vector<std::pair<std::string, uint64_t>> got;
    for (auto& e : list)
        got.emplace_back(e.name, e.at);
    // Listed newest first by the parsed time.
    EXPECT_EQ(got, (std::vector<std::pair<std::string, uint64_t>>{
                       {"norvane-settings-18446744073709551615.json", 18446744073709551615ull},
                       {"norvane-settings-+15.json", 15},
                       {"norvane-settings-12.json", 12},
                       {"norvane-settings-7.json", 7}}));
    CommandTable t;
    register_backup_commands(t);
    auto json = *t.prepare("backup_list", Json::object())->run();
    // Command output is an array of {name, at} objects in the list's order; entry 1 is the +15
    // backup.
    EXPECT_EQ(json[1].dump(), R"({"name":"norvane-settings-+15.json","at":15})");
}

TEST_F(BackupsTest, BackupsOfTheSameSecondKeepTheirNameOrder) {
    for (const char* n :
         {"norvane-settings-12.json", "norvane-settings-012.json", "norvane-settings-+12.json",
          "norvane-settings-0012.json", "norvane-settings-13.json"})
        write_text(folder() / n, "{}");
    std::vector<std::string> names;
    for (const auto& e : backup_list())
        names.push_back(e.name);
    // Equal times fall back to ascending byte order of the names: + is 0x2B and sorts before 0,
    // and 0012 comes before 012 because its second character 0 is less than 1.
    EXPECT_EQ(names,
              (std::vector<std::string>{"norvane-settings-13.json", "norvane-settings-+12.json",
                                        "norvane-settings-0012.json", "norvane-settings-012.json",
                                        "norvane-settings-12.json"}));
}

TEST_F(BackupsTest, RestoreWritesOnlyKnownTargets) {
    write_text(
        folder() / "norvane-settings-1.json",
        R"({"files": {"mod/norvane.json": {"x": 1.10}, "mod/../x.json": {}, "app/keys.json": {"k": 1},)"
        R"( "../../evil.json": 1, "app/app.json": {"channel": "beta"}}})");
    auto n = backup_restore("norvane-settings-1.json");
    ASSERT_TRUE(n.has_value()) << n.error();
    // Only mod/norvane.json and app/app.json are known targets; the .. path, app/keys.json and the
    // bare climbing name are skipped, giving 2.
    EXPECT_EQ(*n, 2u);
    // Restored files are pretty-printed and keep 1.10 as written.
    EXPECT_EQ(read_text(mod() / "norvane.json"), "{\n  \"x\": 1.10\n}");
    EXPECT_EQ(read_text(data() / "app.json"), "{\n  \"channel\": \"beta\"\n}");
    EXPECT_FALSE(fs::exists(data() / "keys.json"));
    EXPECT_FALSE(fs::exists(mod().parent_path() / "x.json"));
    EXPECT_FALSE(fs::exists(root / "evil.json"));
}

struct RestoreCase {
    std::string name;
    std::string content; // written under the name when it is a plain file name
    std::string error;   // "" for success with 0 files
};

// Runs each RestoreCase against BackupsTest's folders.
class RestoreErrors : public BackupsTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(RestoreErrors, Sentences) {
    const auto& c = GetParam();
    if (!c.content.empty()) write_text(folder() / c.name, c.content);
    // app.json is set first and checked last, so no rejected or empty restore may write it.
    write_text(data() / "app.json", "{}");
    auto n = backup_restore(c.name);
    if (c.error.empty()) {
        ASSERT_TRUE(n.has_value()) << n.error();
        EXPECT_EQ(*n, 0u);
    } else {
        ASSERT_FALSE(n.has_value());
        EXPECT_EQ(n.error(), c.error);
    }
    EXPECT_EQ(read_text(data() / "app.json"), "{}");
}

// Names must be a plain backup file name: either kind of separator, a .. segment or an embedded
// NUL gets "not a Norvane backup", and length 29 keeps the .json after the NUL. A missing or
// unparseable file cannot be read, a files value or top level that is not an object counts as
// empty, and an empty files object restores 0 files. Cases are named by index because the names
// hold characters test names do not allow.
INSTANTIATE_TEST_SUITE_P(
    Cases, RestoreErrors,
    ::testing::Values(
        RestoreCase{"..\\app.json", "", "not a Norvane backup"},
        RestoreCase{"../x.json", "", "not a Norvane backup"},
        RestoreCase{"norvane-settings-../../app.json", "", "not a Norvane backup"},
        RestoreCase{std::string("norvane-settings-1.json\0.json", 29), "", "not a Norvane backup"},
        RestoreCase{"other.json", "{}", "not a Norvane backup"},
        RestoreCase{"norvane-settings-2.json", "", "this backup cannot be read"},
        RestoreCase{"norvane-settings-3.json", "{nope", "this backup cannot be read"},
        RestoreCase{"norvane-settings-4.json", R"({"files": [1]})", "this backup is empty"},
        RestoreCase{"norvane-settings-5.json", R"([1])", "this backup is empty"},
        RestoreCase{"norvane-settings-6.json", R"({"files": {}})", ""}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(BackupsTest, NoDataFolder) {
    set_env("LOCALAPPDATA", std::nullopt);
    // Without the data folder there is nowhere to restore from; backup_open_folder fails the same
    // way, but backup_list returns an empty array.
    EXPECT_EQ(backup_restore("norvane-settings-1.json").error(), "no backup folder");
    CommandTable t;
    register_backup_commands(t);
    EXPECT_EQ(t.prepare("backup_open_folder", Json::object())->run().error(), "no backup folder");
    EXPECT_EQ(*t.prepare("backup_list", Json::object())->run(), Json::array());
}

TEST_F(BackupsTest, RoundTrip) {
    write_text(mod() / "norvane-tags.json", R"({"tags": ["a", "b"], "n": 3})");
    write_text(data() / "appearance.json", R"({"accent":"RED","custom":"#55FFFF"})");
    auto name = backup_create(42);
    ASSERT_TRUE(name.has_value());
    // The tags file is deleted and appearance emptied, so the restore must both recreate and
    // overwrite.
    fs::remove(mod() / "norvane-tags.json");
    write_text(data() / "appearance.json", "{}");
    ASSERT_EQ(backup_restore(*name).value(), 2u);
    EXPECT_EQ((*parse_json_strict(read_text(mod() / "norvane-tags.json")))["n"], 3);
    EXPECT_EQ((*parse_json_strict(read_text(data() / "appearance.json")))["accent"], "RED");
}

} // namespace
