/*
 * Tests the setup code that finds game clients on disk. It covers the Norvane mod jar name check,
 * Lunar Client's home folder, settings file and Forge-mode profile folders, the game folders under
 * the roaming app data folder with their mods and Forge 1.8.9 versions, and OneClient's SQLite
 * database of setting profiles. Each fixture builds files under TempEnvTest's root, home and
 * roaming folders and changes environment variables through set_env before calling the function
 * under test. The parameterised suites give one input per case, and a PrintTo overload names each
 * case in test listings.
 */
#include "setup/clients.h"

#include <sqlite3.h>

#include <ostream>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "tests/support/temp_env.h"

namespace norvane {
namespace {

using test::TempEnvTest;
using test::write_text;

// ---- the Norvane jar name test ------------------------------------------------------------

struct NameCase {
    // The name passed to is_norvane_jar_name; norvane is the answer the test expects for it.
    const char* name;
    bool norvane;
};

// Names the case in test listings.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class JarNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(JarNameTest, RecognisesNorvaneJarsWhateverTheCaseAndVersion) {
    EXPECT_EQ(is_norvane_jar_name(GetParam().name), GetParam().norvane) << GetParam().name;
}

// The cases pin the rule: the whole name starts with "norvane-" and ends with "-forge.jar" in any
// letter case, even when the two share the dash as in "norvane-forge.jar". An underscore, a
// leading prefix, a trailing ".disabled", another extension or another jar of the same family are
// all refused.
INSTANTIATE_TEST_SUITE_P(Names, JarNameTest,
                         ::testing::Values(NameCase{"norvane-1.0.0-forge.jar", true},
                                           NameCase{"Norvane-1.0.0-FORGE.jar", true},
                                           NameCase{"norvane-forge.jar", true},
                                           NameCase{"NORVANE-0.9.0-FORGE.JAR", true},
                                           NameCase{"norvane-agent.jar", false},
                                           NameCase{"norvane_1.0.0-forge.jar", false},
                                           NameCase{"my-norvane-1.0.0-forge.jar", false},
                                           NameCase{"norvane-1.0.0-forge.jar.disabled", false},
                                           NameCase{"norvane-1.0.0-forge.zip", false}));

// ---- Lunar ---------------------------------------------------------------------------------

class LunarTest : public TempEnvTest {
  protected:
    // Where lunar_state looks for Lunar's launcher settings in the fixture's environment; the
    // state cases write their text here.
    std::filesystem::path settings() const {
        return home / ".lunarclient" / "settings" / "launcher.json";
    }
};

// An empty USERPROFILE is treated like an unset one, so HOME is used. A non-empty USERPROFILE wins
// over HOME. With both unset, every Lunar lookup reports nothing: no home, no settings file, no
// Forge folders and not installed.
TEST_F(LunarTest, HomeFolderFallsBackToHomeWhenUserProfileIsEmpty) {
    set_env("USERPROFILE", "");
    set_env("HOME", (root / "other-home").string());
    EXPECT_EQ(home_folder(), root / "other-home");
    EXPECT_EQ(lunar_settings_file(),
              root / "other-home" / ".lunarclient" / "settings" / "launcher.json");
    set_env("USERPROFILE", (root / "profile").string());
    EXPECT_EQ(lunar_folder(), root / "profile" / ".lunarclient");
    set_env("USERPROFILE", std::nullopt);
    set_env("HOME", std::nullopt);
    EXPECT_FALSE(home_folder());
    EXPECT_FALSE(lunar_settings_file());
    EXPECT_TRUE(lunar_forge_folders().empty());
    EXPECT_FALSE(lunar_state().installed);
}

// One settings-file case: a label for listings, the text to write, and the two flags lunar_state
// should report.
struct LunarCase {
    const char* label;
    const char* file; // nullptr: no file
    bool installed;
    bool enabled;
};

// Names the case in test listings.
void PrintTo(const LunarCase& c, std::ostream* os) {
    *os << c.label;
}

class LunarStateTest : public LunarTest, public ::testing::WithParamInterface<LunarCase> {};

TEST_P(LunarStateTest, ReadsInstalledAndEnabledFromTheSettingsFile) {
    // Writes only when the case has text, so the "no file" case checks a settings file that is
    // absent.
    if (GetParam().file) write_text(settings(), GetParam().file);
    const LunarState state = lunar_state();
    EXPECT_EQ(state.installed, GetParam().installed) << GetParam().label;
    EXPECT_EQ(state.enabled, GetParam().enabled) << GetParam().label;
}

// Any file read as text counts as installed, even when it is not JSON, lacks the settings member
// or holds a number in jvmArgs; in those cases enabled stays false. Enabled needs a jvmArgs string
// holding the agent jar. A file with a byte that is not UTF-8 reads as neither installed nor
// enabled.
INSTANTIATE_TEST_SUITE_P(
    Files, LunarStateTest,
    ::testing::Values(
        LunarCase{"no file", nullptr, false, false},
        LunarCase{
            "enabled",
            R"({"settings":{"jvmArgs":"-Xmx2G -javaagent:C:\\Users\\a\\AppData\\Local\\Norvane\\norvane-agent.jar"}})",
            true, true},
        LunarCase{"not enabled", R"({"settings":{"jvmArgs":"-Xmx2G"}})", true, false},
        LunarCase{"jvmArgs a number", R"({"settings":{"jvmArgs":42}})", true, false},
        LunarCase{"no settings member", R"({"other":{}})", true, false},
        LunarCase{"not JSON", "{settings", true, false},
        LunarCase{"not UTF-8", "{\"settings\":{\"jvmArgs\":\"\xff\"}}", false, false}));

// Only settings.jvmArgs is read. A top-level jvmArgs, settings given as an array, or an array at
// the root all give an empty string rather than a failure.
TEST_F(LunarTest, JvmArgsComeFromTheSettingsPointerOnly) {
    EXPECT_EQ(lunar_jvm_args(Json::parse(R"({"settings":{"jvmArgs":"-Xmx1G"}})")), "-Xmx1G");
    EXPECT_EQ(lunar_jvm_args(Json::parse(R"({"jvmArgs":"-Xmx1G"})")), "");
    EXPECT_EQ(lunar_jvm_args(Json::parse(R"({"settings":[1]})")), "");
    EXPECT_EQ(lunar_jvm_args(Json::parse("[]")), "");
}

// Only profiles whose mods/forge-1.8.9 is a folder count, so the fabric folder and the plain file
// named forge-1.8.9 are skipped. The result is sorted, so alpha comes before zeta although zeta
// was created first.
TEST_F(LunarTest, ForgeModeFoldersAreTheProfilesWithAForge189ModsFolderSorted) {
    const auto profiles = home / ".lunarclient" / "profiles";
    std::filesystem::create_directories(profiles / "zeta" / "mods" / "forge-1.8.9");
    std::filesystem::create_directories(profiles / "alpha" / "mods" / "forge-1.8.9");
    std::filesystem::create_directories(profiles / "beta" / "mods" / "fabric-1.20");
    write_text(profiles / "gamma" / "mods" / "forge-1.8.9", "a file, not a folder");
    EXPECT_EQ(lunar_forge_folders(),
              (std::vector<std::filesystem::path>{profiles / "alpha" / "mods" / "forge-1.8.9",
                                                  profiles / "zeta" / "mods" / "forge-1.8.9"}));
}

// ---- game folders and Forge ----------------------------------------------------------------

class GameFoldersTest : public TempEnvTest {};

// Only folders whose name starts with ".minecraft" in that exact case are kept. "minecraft" lacks
// the dot, ".Minecraft2" differs in case, and ".minecraft.txt" is a file. The first sorted entry,
// roaming/.minecraft, is the default game folder.
TEST_F(GameFoldersTest, KeepsFoldersStartingWithDotMinecraftSorted) {
    for (const char* name : {".minecraft-pvp", "minecraft", ".minecraft", ".Minecraft2"})
        std::filesystem::create_directories(roaming / name);
    write_text(roaming / ".minecraft.txt", "a file");
    EXPECT_EQ(game_folders(), (std::vector<std::filesystem::path>{roaming / ".minecraft",
                                                                  roaming / ".minecraft-pvp"}));
    EXPECT_EQ(default_game_folder(), roaming / ".minecraft");
}

// A Forge 1.8.9 version is on disk, yet with APPDATA unset every lookup that starts from the
// roaming folder comes back empty, OneClient's database included.
TEST_F(GameFoldersTest, NothingWithoutAppData) {
    std::filesystem::create_directories(roaming / ".minecraft" / "versions" / "1.8.9-forge");
    set_env("APPDATA", std::nullopt);
    EXPECT_TRUE(game_folders().empty());
    EXPECT_FALSE(default_game_folder());
    EXPECT_FALSE(forge_installed());
    EXPECT_FALSE(oneclient_database());
}

// The Norvane jar sets hasNorvane and is not counted among the other mods. The text file and the
// folder named folder.jar do not count either, and the expected 1 means exactly one of
// OptiFine.jar and Other.JAR is counted.
TEST_F(GameFoldersTest, CountsNorvaneAndOtherModsFilesOnly) {
    const auto mods = roaming / ".minecraft" / "mods";
    for (const char* name : {"norvane-1.0.0-forge.jar", "OptiFine.jar", "Other.JAR", "notes.txt"})
        write_text(mods / name, "x");
    std::filesystem::create_directories(mods / "folder.jar");
    const GameDir dir = game_dir_facts(roaming / ".minecraft");
    EXPECT_EQ(dir.path, roaming / ".minecraft");
    EXPECT_TRUE(dir.hasNorvane);
    EXPECT_EQ(dir.otherMods, 1u);
}

// A game folder with no mods folder gives false and zero rather than an error. A folder named like
// a Norvane jar is taken as the jar neither by game_dir_facts nor by first_norvane_jar.
TEST_F(GameFoldersTest, MissingModsFolderOrOnlyAFolderNamedLikeTheJar) {
    std::filesystem::create_directories(roaming / ".minecraft");
    GameDir none = game_dir_facts(roaming / ".minecraft");
    EXPECT_FALSE(none.hasNorvane);
    EXPECT_EQ(none.otherMods, 0u);
    std::filesystem::create_directories(roaming / ".minecraft" / "mods" / "norvane-1-forge.jar");
    EXPECT_FALSE(game_dir_facts(roaming / ".minecraft").hasNorvane);
    EXPECT_FALSE(first_norvane_jar(roaming / ".minecraft" / "mods"));
}

TEST_F(GameFoldersTest, FirstNorvaneJarIsTheFirstByName) {
    const auto mods = roaming / ".minecraft" / "mods";
    write_text(mods / "norvane-2.0.0-forge.jar", "new");
    write_text(mods / "norvane-1.0.0-forge.jar", "old");
    write_text(mods / "a.jar", "other");
    EXPECT_EQ(first_norvane_jar(mods), mods / "norvane-1.0.0-forge.jar");
    EXPECT_FALSE(first_norvane_jar(roaming / "missing"));
}

struct VersionsCase {
    const char* entry;
    bool forge;
};

// Names the case in test listings.
void PrintTo(const VersionsCase& c, std::ostream* os) {
    *os << c.entry;
}

class ForgeInstalledTest : public GameFoldersTest,
                           public ::testing::WithParamInterface<VersionsCase> {};

// Each case creates one entry under versions. The accepted names start with "1.8.9-" followed by
// "forge" in any letter case; 1.8.8, a bare 1.8.9 and a name that starts with forge are refused.
TEST_P(ForgeInstalledTest, LooksForA189ForgeVersionEntry) {
    std::filesystem::create_directories(roaming / ".minecraft" / "versions" / GetParam().entry);
    EXPECT_EQ(forge_installed(), GetParam().forge) << GetParam().entry;
}

INSTANTIATE_TEST_SUITE_P(Entries, ForgeInstalledTest,
                         ::testing::Values(VersionsCase{"1.8.9-Forge11.15.1.2318-1.8.9", true},
                                           VersionsCase{"1.8.9-FORGE", true},
                                           VersionsCase{"1.8.8-forge", false},
                                           VersionsCase{"1.8.9", false},
                                           VersionsCase{"forge-1.8.9", false}));

// A versions entry that is a file, not a folder, also makes forge_installed true.
TEST_F(GameFoldersTest, ForgeVersionAsAFileCountsToo) {
    write_text(roaming / ".minecraft" / "versions" / "1.8.9-forge.json", "{}");
    EXPECT_TRUE(forge_installed());
}

// ---- OneClient -----------------------------------------------------------------------------

const std::string agent = "-javaagent:/home/a/.local/share/Norvane/norvane-agent.jar";

// Builds OneClient databases for the tests and points at OneClient's folder under the roaming data
// folder.
class OneClientTest : public TempEnvTest {
  protected:
    std::filesystem::path folder() const { return roaming / "Polyfrost" / "OneClient"; }

    // A database with OneClient's two tables; each profile (name, launch args or NULL, version).
    static void
    make_db(const std::filesystem::path& file,
            const std::vector<std::tuple<std::string, std::optional<std::string>, std::string>>&
                profiles) {
        // sqlite3_open creates a missing database file but not its parent folders, so they are
        // made first.
        std::filesystem::create_directories(file.parent_path());
        sqlite3* db = nullptr;
        // The path goes through path_to_utf8 because sqlite3_open takes its file name as UTF-8.
        ASSERT_EQ(sqlite3_open(platform::path_to_utf8(file).c_str(), &db), SQLITE_OK);
        // Only the columns the reader uses: clusters ties a Minecraft version to a setting profile
        // by its name.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE setting_profiles (name TEXT PRIMARY KEY, launch_args "
                               "TEXT);"
                               "CREATE TABLE clusters (id INTEGER PRIMARY KEY, mc_version TEXT, "
                               "setting_profile_name TEXT);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // Each tuple becomes one setting_profiles row and one clusters row that points at it;
        // SQLite assigns the cluster's INTEGER PRIMARY KEY id.
        for (const auto& [name, args, version] : profiles) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "INSERT INTO setting_profiles VALUES (?, ?)", -1, &st, nullptr);
            sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            // An empty optional becomes SQL NULL, which a later test expects to read back as empty
            // launch args.
            if (args)
                sqlite3_bind_text(st, 2, args->c_str(), -1, SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(st, 2);
            ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
            sqlite3_finalize(st);
            sqlite3_prepare_v2(db,
                               "INSERT INTO clusters (mc_version, setting_profile_name) "
                               "VALUES (?, ?)",
                               -1, &st, nullptr);
            sqlite3_bind_text(st, 1, version.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
            sqlite3_finalize(st);
        }
        // No explicit transaction is open, so each insert has already committed on its own before
        // the close.
        sqlite3_close(db);
    }
};

// The default is user_data.db in OneClient's folder. settings.json's data_dir is used only when it
// is a non-empty string naming a folder that already holds user_data.db. An empty string, a number
// or text that is not JSON all fall back to the default.
TEST_F(OneClientTest, DatabaseIsInTheOneClientFolderUnlessDataDirHoldsOne) {
    EXPECT_EQ(oneclient_database(), folder() / "user_data.db");
    const auto elsewhere = root / "data dir";
    write_text(folder() / "settings.json", Json{{"data_dir", elsewhere.string()}}.dump());
    EXPECT_EQ(oneclient_database(), folder() / "user_data.db") << "data_dir without a database";
    write_text(elsewhere / "user_data.db", "");
    EXPECT_EQ(oneclient_database(), elsewhere / "user_data.db");
    write_text(folder() / "settings.json", R"({"data_dir": ""})");
    EXPECT_EQ(oneclient_database(), folder() / "user_data.db");
    write_text(folder() / "settings.json", R"({"data_dir": 7})");
    EXPECT_EQ(oneclient_database(), folder() / "user_data.db");
    write_text(folder() / "settings.json", "not json");
    EXPECT_EQ(oneclient_database(), folder() / "user_data.db");
}

// Installed needs user_data.db to exist as a file; a folder of that name does not count.
TEST_F(OneClientTest, NoDatabaseMeansNotInstalled) {
    const OneClientState state = oneclient_state();
    EXPECT_FALSE(state.installed);
    EXPECT_FALSE(state.has189);
    std::filesystem::create_directories(folder() / "user_data.db");
    EXPECT_FALSE(oneclient_state().installed) << "a folder is not the database";
}

// has189 is true because a 1.8.9 cluster exists. Enabled is false because the 1.8.9 profile
// "plain" lacks the agent; the 1.20.4 profile has the agent but neither counts nor helps. Only the
// two 1.8.9 profiles are read back.
TEST_F(OneClientTest, TwoProfilesOnlyOneWithTheAgent) {
    make_db(folder() / "user_data.db", {{"pvp", "-Xmx2G " + agent, "1.8.9"},
                                        {"plain", "-Xmx2G", "1.8.9"},
                                        {"modern", agent, "1.20.4"}});
    const OneClientState state = oneclient_state();
    EXPECT_TRUE(state.installed);
    EXPECT_TRUE(state.has189);
    EXPECT_FALSE(state.enabled);
    auto profiles = read_oneclient_189_profiles(folder() / "user_data.db");
    ASSERT_TRUE(profiles);
    EXPECT_EQ(profiles->size(), 2u) << "the 1.20.4 profile is not a 1.8.9 profile";
}

// Enabled needs every 1.8.9 profile to carry the agent. The agent is still found after a tab, so
// arguments are split on more than spaces. A NULL launch_args reads back as an empty string, not
// as a failure.
TEST_F(OneClientTest, EveryProfileWithTheAgentIsEnabledAndNullArgsReadAsEmpty) {
    make_db(folder() / "user_data.db", {{"a", agent, "1.8.9"}, {"b", "-Xmx1G\t" + agent, "1.8.9"}});
    EXPECT_TRUE(oneclient_state().enabled);
    make_db(root / "null.db", {{"n", std::nullopt, "1.8.9"}});
    auto profiles = read_oneclient_189_profiles(root / "null.db");
    ASSERT_TRUE(profiles);
    ASSERT_EQ(profiles->size(), 1u);
    EXPECT_EQ((*profiles)[0].name, "n");
    EXPECT_EQ((*profiles)[0].launch_args, "");
}

// Three installed-but-not-1.8.9 states. The first database has only a 1.20.4 cluster. A text file
// still counts as installed because it exists, but reading profiles from it fails. An empty file
// opens as an empty database with no tables.
TEST_F(OneClientTest, No189ClusterOrUnreadableDatabase) {
    make_db(folder() / "user_data.db", {{"modern", agent, "1.20.4"}});
    OneClientState state = oneclient_state();
    EXPECT_TRUE(state.installed);
    EXPECT_FALSE(state.has189);
    EXPECT_FALSE(state.enabled);

    write_text(folder() / "user_data.db", "this is not a database file at all, just text....");
    state = oneclient_state();
    EXPECT_TRUE(state.installed);
    EXPECT_FALSE(state.has189);
    EXPECT_FALSE(read_oneclient_189_profiles(folder() / "user_data.db"));

    std::filesystem::remove(folder() / "user_data.db");
    write_text(folder() / "user_data.db", ""); // an empty file opens but has no tables
    state = oneclient_state();
    EXPECT_TRUE(state.installed);
    EXPECT_FALSE(state.has189);
}

TEST_F(OneClientTest, ReadsWhileAnotherConnectionHoldsAWriteLock) {
    make_db(folder() / "user_data.db", {{"a", agent, "1.8.9"}});
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(platform::path_to_utf8(folder() / "user_data.db").c_str(), &writer),
              SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock, and the UPDATE drops the agent from the only profile
    // without committing it.
    ASSERT_EQ(sqlite3_exec(writer,
                           "BEGIN IMMEDIATE; UPDATE setting_profiles SET launch_args = "
                           "'-Xmx1G' WHERE name = 'a';",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // A reserved lock still lets readers see the last committed state.
    EXPECT_TRUE(oneclient_state().enabled);
    // Once committed, the change is visible, so the profile no longer has the agent and enabled
    // turns false.
    sqlite3_exec(writer, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    EXPECT_FALSE(oneclient_state().enabled);
}

} // namespace
} // namespace norvane
