/*
 * Tests that the setup checks report the state of the Lunar, OneClient and Forge clients, the
 * installed agent and the server, and that setup_fix repairs stale copies. Each test builds files
 * inside the AppCopiesTest folders, then calls setup_checks against a LoopbackServer whose reply
 * status the test controls. Checks are looked up by id, so most tests assert only the entries they
 * care about, while a few pin the exact list and its order. The expectations imply that the app's
 * own agent and mod copies read "agent v2" and "mod v2", so anything holding "v1" counts as stale.
 */
#include "setup/setup_check.h"

#include <fstream>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include "core/command_table.h"
#include "core/data_folder.h"
#include "setup/agent_files.h"
#include "tests/fixtures/loopback_server.h"
#include "tests/setup/helpers.h"

using namespace norvane;
using namespace norvane::test;
namespace fs = std::filesystem;

namespace {

// Adds a local HTTP server and helpers that lay out client installs and health files under the
// fixture's home, roaming and data folders.
class SetupCheckTest : public AppCopiesTest {
  protected:
    void SetUp() override {
        AppCopiesTest::SetUp();
        // The lambda reads service_status when each request arrives, not when SetUp runs, so a
        // test can change the status after setup and the next run sees it.
        service = std::make_unique<LoopbackServer>([this](const SeenRequest&) {
            return Reply{service_status, ""};
        });
    }
    // Points the "server" check at the loopback origin, so its result depends only on
    // service_status.
    std::vector<Check> run() { return setup_checks(service->origin()); }
    static std::vector<std::string> ids(const std::vector<Check>& checks) {
        std::vector<std::string> out;
        for (const auto& c : checks)
            out.push_back(c.id);
        return out;
    }
    // Looks a check up by id rather than by position, because the list's length changes with what
    // is installed.
    static Check find(const std::vector<Check>& checks, const std::string& id) {
        for (const auto& c : checks)
            if (c.id == id) return c;
        // The placeholder keeps the caller running after ADD_FAILURE marks the test failed. Its
        // fields follow the order id, ok, version, minutesAgo, fixable, as in the JSON below.
        const Check none{"<missing>", false, std::nullopt, std::nullopt, false};
        ADD_FAILURE() << "no check " << id;
        return none;
    }
    void install_lunar(bool enabled) {
        // When enabled, the JVM arguments name the agent in the data folder, which is what counts
        // as enabled. Otherwise only a heap flag is written.
        const std::string args =
            enabled ? "-Xmx2G -javaagent:" + (data() / agent_jar_name).string() : "-Xmx2G";
        write_text(home / ".lunarclient" / "settings" / "launcher.json",
                   dump_pretty(Json{{"settings", {{"jvmArgs", args}}}}));
    }
    // A 1.8.9 Forge version folder is all that forgeInstalled needs. No mod jar is written.
    void install_forge() {
        fs::create_directories(roaming / ".minecraft" / "versions" /
                               "1.8.9-forge1.8.9-11.15.1.2318");
    }
    // Back-dates the file's modification time by age. The default of zero makes the file look just
    // written, so minutesAgo comes out as 0.
    void health(const char* file, const Json& body, std::chrono::seconds age = {}) {
        write_text(data() / file, dump_pretty(body));
        fs::last_write_time(data() / file, fs::file_time_type::clock::now() - age);
    }
    // Defaults to 204, a success, so the server check passes unless a test changes it.
    int service_status = 204;
    std::unique_ptr<LoopbackServer> service;
};

// With no client found, only lunarInstalled and server remain, in that order. The 404 fails the
// server check, and no check offers a fix.
TEST_F(SetupCheckTest, NoClientAtAll) {
    service_status = 404;
    EXPECT_EQ(
        dump_compact(checks_json(run())),
        R"([{"id":"lunarInstalled","ok":false,"version":null,"minutesAgo":null,"fixable":false},)"
        R"({"id":"server","ok":false,"version":null,"minutesAgo":null,"fixable":false}])");
}

TEST_F(SetupCheckTest, LunarWithoutInstalledAgent) {
    install_lunar(true);
    const auto checks = run();
    // agentCurrent is absent from this list. It appears only once an agent file exists in the data
    // folder, as the later tests show.
    EXPECT_EQ(ids(checks), (std::vector<std::string>{"lunarInstalled", "lunarEnabled", "agentFile",
                                                     "lunarRan", "lunarLoaded", "server"}));
    EXPECT_TRUE(find(checks, "lunarInstalled").ok);
    EXPECT_TRUE(find(checks, "lunarEnabled").ok);
    EXPECT_FALSE(find(checks, "agentFile").ok);
    EXPECT_FALSE(find(checks, "lunarRan").ok);
    EXPECT_FALSE(find(checks, "lunarLoaded").ok);
    EXPECT_TRUE(find(checks, "server").ok);
}

// Forge without the mod yields no forgeCurrent, since there is no copy to compare.
TEST_F(SetupCheckTest, OnlyForgeWithoutTheMod) {
    install_forge();
    const auto checks = run();
    EXPECT_EQ(ids(checks), (std::vector<std::string>{"forgeInstalled", "forgeMod", "forgeRan",
                                                     "forgeLoaded", "server"}));
    EXPECT_TRUE(find(checks, "forgeInstalled").ok);
    EXPECT_FALSE(find(checks, "forgeMod").ok);
}

// The mod jar alone passes forgeMod even though forgeInstalled fails. Its "mod v1" content differs
// from the app's copy, so forgeCurrent fails and offers a fix.
TEST_F(SetupCheckTest, ForgeModInAGameFolderWithoutForge) {
    write_text(roaming / ".minecraft" / "mods" / "norvane-0.9.0-forge.jar", "mod v1");
    const auto checks = run();
    EXPECT_EQ(ids(checks), (std::vector<std::string>{"forgeInstalled", "forgeMod", "forgeCurrent",
                                                     "forgeRan", "forgeLoaded", "server"}));
    EXPECT_FALSE(find(checks, "forgeInstalled").ok);
    EXPECT_TRUE(find(checks, "forgeMod").ok);
    EXPECT_FALSE(find(checks, "forgeCurrent").ok);
    EXPECT_TRUE(find(checks, "forgeCurrent").fixable);
}

TEST_F(SetupCheckTest, RanCheckReadsVersionAndMinutes) {
    install_lunar(true);
    // Ninety minutes and twenty seconds back gives a minutesAgo of exactly 90: the leftover
    // seconds are dropped.
    health("health-lunar.json", Json{{"version", "1.0.0"}, {"starts", 2}},
           std::chrono::minutes(90) + std::chrono::seconds(20));
    const Check ran = find(run(), "lunarRan");
    EXPECT_TRUE(ran.ok);
    EXPECT_EQ(ran.version, "1.0.0");
    EXPECT_EQ(ran.minutesAgo, 90u);
    EXPECT_FALSE(ran.fixable);
}

// One health file case: text is the raw file content, future pushes its time an hour ahead, and
// the last two fields are what the check should report.
struct RanCase {
    const char* label;
    std::string text;
    bool future;
    std::optional<std::string> version;
    bool minutes_known;
};

class RanCheck : public SetupCheckTest, public ::testing::WithParamInterface<RanCase> {};

// In every case the file's mere presence passes lunarRan. The content only decides whether a
// version or an age is reported.
TEST_P(RanCheck, PassesWhenTheFileExists) {
    install_lunar(true);
    write_text(data() / "health-lunar.json", GetParam().text);
    if (GetParam().future)
        fs::last_write_time(data() / "health-lunar.json",
                            fs::file_time_type::clock::now() + std::chrono::hours(1));
    const Check ran = find(run(), "lunarRan");
    EXPECT_TRUE(ran.ok);
    EXPECT_EQ(ran.version, GetParam().version);
    EXPECT_EQ(ran.minutesAgo.has_value(), GetParam().minutes_known);
}

// An unparsable file, an empty string or a number all give no version but still an age. A
// modification time in the future gives no minutesAgo instead of a negative one.
INSTANTIATE_TEST_SUITE_P(
    Cases, RanCheck,
    ::testing::Values(RanCase{"unparsable", "{oops", false, std::nullopt, true},
                      RanCase{"emptyVersion", R"({"version":""})", false, std::nullopt, true},
                      RanCase{"numberVersion", R"({"version":1})", false, std::nullopt, true},
                      RanCase{"futureTime", R"({"version":"1.0.1"})", true, "1.0.1", false}),
    [](const auto& info) { return std::string(info.param.label); });

// With all three clients present, the OneClient checks come after the Lunar group and before the
// Forge group, and the server check still comes last.
TEST_F(SetupCheckTest, OneClientGroupSitsBetweenLunarAndForge) {
    install_lunar(true);
    install_forge();
    // Two 1.8.9 profiles, only one loading the agent; the 1.20 profile does not count.
    const auto db = roaming / "Polyfrost" / "OneClient" / "user_data.db";
    fs::create_directories(db.parent_path());
    sqlite3* conn = nullptr;
    // The database path goes to SQLite as UTF-8, so a folder name outside ASCII still opens.
    ASSERT_EQ(sqlite3_open(platform::path_to_utf8(db).c_str(), &conn), SQLITE_OK);
    const std::string agent = "-javaagent:" + (data() / agent_jar_name).string();
    // Clusters link a Minecraft version to a setting profile. Two clusters use 1.8.9, one whose
    // profile loads the agent and one whose does not, and the 1.20.4 cluster is outside the check
    // even though its profile has the agent.
    const std::string sql =
        "CREATE TABLE setting_profiles (name TEXT PRIMARY KEY, launch_args TEXT);"
        "CREATE TABLE clusters (id INTEGER PRIMARY KEY, mc_version TEXT, setting_profile_name "
        "TEXT);"
        "INSERT INTO setting_profiles VALUES ('pvp', '" +
        agent +
        "'), ('plain', '-Xmx2G'),"
        " ('modern', '" +
        agent +
        "');"
        "INSERT INTO clusters (mc_version, setting_profile_name) VALUES ('1.8.9', 'pvp'),"
        " ('1.8.9', 'plain'), ('1.20.4', 'modern');";
    ASSERT_EQ(sqlite3_exec(conn, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(conn);
    // OneClient's checks read health-fabric.json. Its jar value equals the app agent's digest, so
    // oneclientLoaded passes, and five minutes and one second give a minutesAgo of 5.
    health("health-fabric.json",
           Json{{"version", "1.0.0"}, {"jar", *file_sha256(resources / agent_jar_name)}},
           std::chrono::minutes(5) + std::chrono::seconds(1));

    auto checks = run();
    EXPECT_EQ(ids(checks), (std::vector<std::string>{
                               "lunarInstalled", "lunarEnabled", "agentFile", "lunarRan",
                               "lunarLoaded", "oneclientEnabled", "oneclientRan", "oneclientLoaded",
                               "forgeInstalled", "forgeMod", "forgeRan", "forgeLoaded", "server"}));
    // One 1.8.9 profile without the agent is enough to fail the check, and no automatic fix is
    // offered for it.
    EXPECT_FALSE(find(checks, "oneclientEnabled").ok) << "the plain profile has no agent";
    EXPECT_FALSE(find(checks, "oneclientEnabled").fixable);
    const Check ran = find(checks, "oneclientRan");
    EXPECT_TRUE(ran.ok);
    EXPECT_EQ(ran.version, "1.0.0");
    EXPECT_EQ(ran.minutesAgo, 5u);
    EXPECT_TRUE(find(checks, "oneclientLoaded").ok);
    EXPECT_FALSE(find(checks, "lunarRan").ok) << "the OneClient file says nothing about Lunar";

    // The agent that ran in OneClient is not the app's own any more.
    health("health-fabric.json", Json{{"jar", std::string(64, '0')}});
    // The rewritten file has a digest of 64 zeros and no version, so loaded now fails and ran
    // reports no version.
    checks = run();
    EXPECT_FALSE(find(checks, "oneclientLoaded").ok);
    EXPECT_EQ(find(checks, "oneclientRan").version, std::nullopt);
}

TEST_F(SetupCheckTest, OneClientWithoutA189ProfileHasNoGroup) {
    const auto db = roaming / "Polyfrost" / "OneClient" / "user_data.db";
    // An empty database file counts as installed but has no tables, so no 1.8.9 profile is found.
    write_text(db, ""); // installed, but nothing to query
    health("health-fabric.json", Json{{"version", "1.0.0"}});
    // Without a 1.8.9 profile the OneClient group is left out even though its health file exists.
    // Lunar is not installed, so only its first check remains.
    EXPECT_EQ(ids(run()), (std::vector<std::string>{"lunarInstalled", "server"}));
}

// The reported digest must equal the app agent's lowercase hex digest character for character.
TEST_F(SetupCheckTest, LoadedCheckComparesTheDigestExactly) {
    install_lunar(true);
    const std::string digest = *file_sha256(resources / agent_jar_name);
    ASSERT_EQ(digest.size(), 64u);
    health("health-lunar.json", Json{{"jar", digest}});
    EXPECT_TRUE(find(run(), "lunarLoaded").ok);
    std::string upper = digest;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Guards the test: a digest made only of digits would not change when upper-cased.
    ASSERT_NE(upper, digest);
    health("health-lunar.json", Json{{"jar", upper}});
    EXPECT_FALSE(find(run(), "lunarLoaded").ok);
}

// Checks file_sha256 against the well-known SHA-256 digest of the three bytes "abc", then shows
// that a missing file gives nullopt instead of a digest.
TEST(FileSha256, KnownDigest) {
    const fs::path file = fs::temp_directory_path() / "norvane-sha-test.txt";
    { std::ofstream(file) << "abc"; }
    EXPECT_EQ(file_sha256(file),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    fs::remove(file);
    EXPECT_EQ(file_sha256(file), std::nullopt);
}

// With no app agent to compare against, agentCurrent passes with nothing to fix, and lunarLoaded
// passes even though the reported digest is "00".
TEST_F(SetupCheckTest, MissingAppAgentMakesItsChecksPass) {
    install_lunar(true);
    write_text(data() / agent_jar_name, "agent v1");
    health("health-lunar.json", Json{{"jar", "00"}});
    fs::remove(resources / agent_jar_name);
    const auto checks = run();
    EXPECT_TRUE(find(checks, "agentCurrent").ok);
    EXPECT_FALSE(find(checks, "agentCurrent").fixable);
    EXPECT_TRUE(find(checks, "lunarLoaded").ok);
}

TEST_F(SetupCheckTest, DifferentInstalledAgentIsFixableAndFixed) {
    install_lunar(true);
    write_text(data() / agent_jar_name, "agent v1");
    const Check before = find(run(), "agentCurrent");
    EXPECT_FALSE(before.ok);
    EXPECT_TRUE(before.fixable);
    // setup_fix copies the app's agent over the installed one, after which the check passes and
    // offers no fix.
    ASSERT_TRUE(setup_fix());
    const Check after = find(run(), "agentCurrent");
    EXPECT_TRUE(after.ok);
    EXPECT_FALSE(after.fixable);
    EXPECT_EQ(read_text(data() / agent_jar_name), "agent v2");
}

// Forge-mode copies in Lunar profiles are compared too. Profile b's "mod v1" is stale while
// profile a's copy matches, and that one stale copy fails the check.
TEST_F(SetupCheckTest, LunarForgeModeCopiesAreCompared) {
    install_lunar(true);
    write_text(home / ".lunarclient" / "profiles" / "a" / "mods" / "forge-1.8.9" /
                   "norvane-1.0.0-forge.jar",
               "mod v2");
    write_text(home / ".lunarclient" / "profiles" / "b" / "mods" / "forge-1.8.9" /
                   "norvane-0.9.0-forge.jar",
               "mod v1");
    const Check current = find(run(), "lunarForgeCurrent");
    EXPECT_FALSE(current.ok);
    EXPECT_TRUE(current.fixable);
}

TEST_F(SetupCheckTest, ServerCheckFollowsTheStatus) {
    for (int status : {200, 204, 404, 503}) {
        service_status = status;
        // The server check is always last, and it passes only for statuses below 300: 200 and 204
        // pass, 404 and 503 fail.
        EXPECT_EQ(run().back().ok, status < 300) << status;
    }
}

TEST_F(SetupCheckTest, FixReportsInUseWhenACopyCannotBeReplaced) {
    write_text(roaming / ".minecraft" / "mods" / "norvane-0.9.0-forge.jar", "mod v1");
    // A file where the previous copies go makes the replacement fail, as a held jar would.
    write_text(data() / "previous", "not a folder");
    auto fixed = setup_fix();
    ASSERT_FALSE(fixed);
    EXPECT_EQ(fixed.error(), "in use");
    EXPECT_EQ(read_text(roaming / ".minecraft" / "mods" / "norvane-0.9.0-forge.jar"), "mod v1");
}

TEST_F(SetupCheckTest, CommandsAreRegistered) {
    CommandTable table;
    register_setup_check_commands(table);
    EXPECT_EQ(table.find("setup_check")->runs, Runs::Async);
    EXPECT_EQ(table.find("setup_fix")->runs, Runs::Sync);
    EXPECT_EQ(table.find("close_client")->runs, Runs::Async);
    // Preparing close_client with an empty argument object is rejected, while setup_fix accepts
    // one and its run answers null.
    EXPECT_FALSE(table.prepare("close_client", Json::object()));
    auto fix = table.prepare("setup_fix", Json::object());
    ASSERT_TRUE(fix);
    EXPECT_EQ(fix->run(), CommandResult(nullptr));
}

// The real agent in a real JVM writes the health file that the test then reads.
class SetupCheckWithAgent : public SetupCheckTest {
  protected:
    void SetUp() override {
        SetupCheckTest::SetUp();
        // NORVANE_BUILD_DIR comes from the build and holds the agent jar built for the tests.
        const fs::path built = fs::path(NORVANE_BUILD_DIR) / "resources";
        ASSERT_TRUE(fs::is_regular_file(built / agent_jar_name))
            << "build the agent jar first (target norvane_agent_jar)";
        // Replaces the fixture's app agent with the built jar, so the digests the agent reports
        // belong to real code.
        fs::copy_file(built / agent_jar_name, resources / agent_jar_name,
                      fs::copy_options::overwrite_existing);
    }
};

TEST_F(SetupCheckWithAgent, LoadedInLunarThenRepairedAfterTheAppAgentChanges) {
    // Skips instead of failing where no java program can be run.
    if (test::no_jvm_here()) GTEST_SKIP() << "no JVM on this system";
    install_lunar(true);
    // The agent must be installed in the data folder before the JVM launch below points at it.
    ASSERT_TRUE(install_agent(agent_install_failed));
    // A Lunar launch: the agent knows it by Lunar's folder on the command line.
    auto game =
        run_program("java", {"-javaagent:" + (data() / agent_jar_name).string(),
                             "-Dlunar.dir=" + (home / ".lunarclient").string(), "-version"});
    // "-version" makes the JVM start, load the agent and exit at once. Status 0 means the launch
    // worked, and the agent's error output is shown otherwise.
    ASSERT_EQ(game.status, 0) << game.err;
    // The lunar.dir property is what makes the agent write the Lunar health file rather than
    // another one.
    ASSERT_TRUE(fs::exists(data() / "health-lunar.json"));

    auto checks = run();
    EXPECT_TRUE(find(checks, "agentCurrent").ok);
    EXPECT_TRUE(find(checks, "lunarRan").ok);
    EXPECT_EQ(find(checks, "lunarRan").version, "1.0.0");
    // The file was written moments ago, so the age rounds down to 0 minutes.
    EXPECT_EQ(find(checks, "lunarRan").minutesAgo, 0u);
    EXPECT_TRUE(find(checks, "lunarLoaded").ok);

    // A new app version brings another agent.
    std::string newer = read_text(resources / agent_jar_name);
    // One extra byte changes the app agent's digest, which makes the installed copy stale and the
    // digest the game reported out of date.
    newer += '\n';
    write_text(resources / agent_jar_name, newer);
    checks = run();
    EXPECT_FALSE(find(checks, "agentCurrent").ok);
    EXPECT_TRUE(find(checks, "agentCurrent").fixable);
    EXPECT_FALSE(find(checks, "lunarLoaded").ok);

    // After the fix the installed agent matches the newer jar, but the health file still reports
    // the old digest, so lunarLoaded stays failed until the game runs again.
    ASSERT_TRUE(setup_fix());
    checks = run();
    EXPECT_TRUE(find(checks, "agentCurrent").ok);
    EXPECT_EQ(read_text(data() / agent_jar_name), newer);
    // The game has not run the new copy yet.
    EXPECT_FALSE(find(checks, "lunarLoaded").ok);
}

} // namespace
