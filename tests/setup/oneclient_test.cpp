#include "setup/oneclient.h"

#include <map>
#include <thread>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/platform.h"
#include "setup/agent_argument.h"
#include "setup/agent_files.h"
#include "tests/setup/helpers.h"
#include "tests/support/temp_env.h"

using namespace norvane;
using norvane::test::write_text;
namespace fs = std::filesystem;

namespace {

// A database shaped like OneClient's: the four columns we use plus unrelated ones and tables.
void make_database(const fs::path& file, const std::string& rows_sql) {
    fs::create_directories(file.parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(platform::path_to_utf8(file).c_str(), &db), SQLITE_OK);
    const std::string schema =
        "CREATE TABLE setting_profiles (name TEXT PRIMARY KEY, launch_args TEXT, memory INTEGER,"
        " java_path TEXT);"
        "CREATE TABLE clusters (id INTEGER PRIMARY KEY, name TEXT, mc_version TEXT,"
        " setting_profile_name TEXT, icon BLOB);"
        "CREATE TABLE accounts (id INTEGER PRIMARY KEY, username TEXT);"
        "INSERT INTO accounts VALUES (1, 'Steve');" +
        rows_sql;
    char* err = nullptr;
    ASSERT_EQ(sqlite3_exec(db, schema.c_str(), nullptr, nullptr, &err), SQLITE_OK) << err;
    sqlite3_close(db);
}

// name -> launch_args ("<NULL>" for NULL), plus the untouched columns in one line.
std::map<std::string, std::string> profiles(const fs::path& file) {
    std::map<std::string, std::string> out;
    sqlite3* db = nullptr;
    sqlite3_open(platform::path_to_utf8(file).c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT name, launch_args, memory, java_path FROM setting_profiles", -1,
                       &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        auto text = [&](int i) {
            auto t = sqlite3_column_text(st, i);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string("<NULL>");
        };
        out[text(0)] = text(1) + "|" + text(2) + "|" + text(3);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

class OneClientTest : public norvane::test::TempEnvTest {
  protected:
    void SetUp() override {
        TempEnvTest::SetUp();
        write_text(root / "resources" / "norvane-agent.jar", "agent");
        set_app_resources_folder(root / "resources");
    }
    void TearDown() override {
        set_app_resources_folder(std::nullopt);
        TempEnvTest::TearDown();
    }
    fs::path db() const { return roaming / "Polyfrost" / "OneClient" / "user_data.db"; }
    // Forward slashes on every system (checked by the agent argument's own tests).
    std::string agent() const { return agent_jvm_argument(data() / "norvane-agent.jar"); }
    static constexpr const char* rows =
        "INSERT INTO setting_profiles VALUES ('a', '-Xmx2G', 2048, '/j'), ('b', NULL, 1024, NULL),"
        " ('c', '-Xmx1G', 512, '/k');"
        "INSERT INTO clusters VALUES (1, 'one', '1.8.9', 'a', x'00'), (2, 'two', '1.8.9', 'a', "
        "NULL),"
        " (3, 'three', '1.8.9', 'b', NULL), (4, 'modern', '1.20.1', 'c', NULL);";
};

TEST_F(OneClientTest, EnableThenDisable) {
    make_database(db(), rows);
    auto r = oneclient_enable();
    ASSERT_TRUE(r.has_value()) << r.error();
    EXPECT_TRUE(r->starts_with("Norvane added to OneClient. Backup: " +
                               (data() / "backups" / "oneclient-user_data-").string()));
    auto p = profiles(db());
    EXPECT_EQ(p["a"], "-Xmx2G " + agent() + "|2048|/j");
    EXPECT_EQ(p["b"], agent() + "|1024|<NULL>"); // NULL counts as empty
    EXPECT_EQ(p["c"], "-Xmx1G|512|/k") << "profiles of other versions are untouched";

    auto d = oneclient_disable();
    ASSERT_TRUE(d.has_value()) << d.error();
    EXPECT_EQ(*d, "Norvane removed from OneClient.");
    p = profiles(db());
    EXPECT_EQ(p["a"], "-Xmx2G|2048|/j");
    EXPECT_EQ(p["b"], "<NULL>|1024|<NULL>") << "an agent-only argument string becomes NULL";
}

TEST_F(OneClientTest, BackupIsTakenEvenWhenThereIsNo189Instance) {
    make_database(db(), "INSERT INTO setting_profiles VALUES ('c', '-Xmx1G', 1, NULL);"
                        "INSERT INTO clusters VALUES (4, 'modern', '1.20.1', 'c', NULL);");
    write_text(db().string() + "-wal", "");
    auto r = edit_oneclient_database(
        db(), data() / "backups",
        [](std::string_view a) { return add_agent_argument(a, "/x/norvane-agent.jar"); }, 77);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), "No 1.8.9 instance in OneClient yet: create one, then come back here.");
    EXPECT_TRUE(fs::exists(data() / "backups" / "oneclient-user_data-77.db"));
    EXPECT_TRUE(fs::exists(data() / "backups" / "oneclient-user_data-77.db-wal"));
    EXPECT_FALSE(fs::exists(data() / "backups" / "oneclient-user_data-77.db-shm"));
}

TEST_F(OneClientTest, SpaceInTheAgentPathChangesNoProfile) {
    make_database(db(), rows);
    const auto before = profiles(db());
    auto r = edit_oneclient_database(
        db(), data() / "backups",
        [](std::string_view a) { return add_agent_argument(a, "/my games/norvane-agent.jar"); }, 5);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), "the agent path contains a space, which the client cannot read: "
                         "/my games/norvane-agent.jar");
    EXPECT_EQ(profiles(db()), before);
    EXPECT_TRUE(fs::exists(data() / "backups" / "oneclient-user_data-5.db"));
}

TEST_F(OneClientTest, FailureHalfwayRollsEveryProfileBack) {
    make_database(db(), rows);
    const auto before = profiles(db());
    int calls = 0;
    auto r = edit_oneclient_database(
        db(), data() / "backups",
        [&](std::string_view a) -> std::expected<std::string, std::string> {
            if (++calls == 2) return std::unexpected("second profile fails");
            return std::string(a) + " -Dx";
        },
        5);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(profiles(db()), before);
}

TEST_F(OneClientTest, MissingOrBrokenDatabase) {
    EXPECT_EQ(oneclient_disable().error(),
              "OneClient was not found. Install it, open it once, then come back here.");
    write_text(db(), "this is not a database, just text that is long enough to be a header....");
    auto r = oneclient_disable();
    ASSERT_FALSE(r.has_value());
    EXPECT_TRUE(r.error().starts_with("cannot read OneClient's instances: ") ||
                r.error() == "file is not a database")
        << r.error();
    set_env("APPDATA", std::nullopt);
    EXPECT_EQ(oneclient_disable().error(), "cannot find OneClient's settings on this system");
    set_env("LOCALAPPDATA", std::nullopt);
    EXPECT_EQ(oneclient_enable().error(), "cannot find your local app data folder on this system");
}

TEST_F(OneClientTest, BackupFailuresStopBeforeTheDatabaseIsOpened) {
    make_database(db(), rows);
    const auto before = profiles(db());
    const ArgumentEdit edit = [](std::string_view a) {
        return add_agent_argument(a, "/x/norvane-agent.jar");
    };
    // A file where the backups folder goes: the system's text alone.
    write_text(root / "blocked", "x");
    auto no_folder = edit_oneclient_database(db(), root / "blocked" / "backups", edit, 3);
    ASSERT_FALSE(no_folder.has_value());
    EXPECT_EQ(no_folder.error(), os_error_text(std::make_error_code(std::errc::not_a_directory)));

    // A folder where the backup copy goes.
    write_text(data() / "backups" / "oneclient-user_data-4.db" / "inside", "x");
    auto no_copy = edit_oneclient_database(db(), data() / "backups", edit, 4);
    ASSERT_FALSE(no_copy.has_value());
    EXPECT_TRUE(no_copy.error().starts_with("cannot back up OneClient's settings: "))
        << no_copy.error();
    EXPECT_EQ(profiles(db()), before);
}

TEST_F(OneClientTest, ADatabaseThatCannotBeWrittenIsNotSaved) {
    make_database(db(), rows);
    const auto before = profiles(db());
    // An immutable file opens read-only even for root, as a write-protected database does.
    if (norvane::test::run_program("chattr", {"+i", db().string()}).status != 0)
        GTEST_SKIP() << "this file system has no immutable files";
    auto r = oneclient_enable();
    (void)norvane::test::run_program("chattr", {"-i", db().string()});
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), "cannot save OneClient's settings: attempt to write a readonly database");
    EXPECT_EQ(profiles(db()), before);
    EXPECT_FALSE(fs::is_empty(data() / "backups")) << "the backup copy was made first";
}

TEST_F(OneClientTest, RefusesWhileTheLauncherRuns) {
    make_database(db(), rows);
    const auto before = profiles(db());
    // A real process whose executable is named like OneClient's launcher on each system.
#ifdef _WIN32
    const std::string name = "OneClient_App.exe";
#else
    const std::string name = "oneclient_app";
#endif
    test::SpawnedProcess launcher(test::sleeper_named(root / "bin", name), {"30"});
    ASSERT_TRUE(launcher.wait_until_named(name));
    const char* sentence =
        "Close OneClient first (tray icon > Quit), otherwise it overwrites the change.";
    EXPECT_EQ(oneclient_enable().error(), sentence);
    EXPECT_EQ(oneclient_disable().error(), sentence);
    EXPECT_EQ(profiles(db()), before);
    EXPECT_FALSE(fs::exists(data() / "norvane-agent.jar")) << "nothing is installed either";
    EXPECT_FALSE(fs::exists(data() / "backups"));
}

// Another process holds the write lock: a short hold is waited out, a long one fails whole.
class OneClientLockTest : public OneClientTest, public ::testing::WithParamInterface<int> {};

TEST_P(OneClientLockTest, ConcurrentWriter) {
    const int hold_seconds = GetParam();
    make_database(db(), rows);
    const auto before = profiles(db());
    const auto ready = root / "locked";
    auto holder =
        platform::spawn_detached(test::built_program("sqlite_holder"),
                                 {platform::path_to_utf8(db()), platform::path_to_utf8(ready),
                                  std::to_string(hold_seconds)});
    ASSERT_TRUE(holder.has_value()) << holder.error();
    for (int i = 0; i < 500 && !fs::exists(ready); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(ready));
    auto r = edit_oneclient_database(
        db(), data() / "backups",
        [](std::string_view a) { return add_agent_argument(a, "/x/norvane-agent.jar"); }, 9);
    if (hold_seconds < 5) {
        ASSERT_TRUE(r.has_value()) << r.error();
        EXPECT_EQ(profiles(db())["a"], "-Xmx2G -javaagent:/x/norvane-agent.jar|2048|/j");
    } else {
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error(), "cannot save OneClient's settings: database is locked");
        // Wait for the holder to let go, then check nothing changed.
        for (int i = 0; i < 300 && platform::process_alive(*holder); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(profiles(db()), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Holds, OneClientLockTest, ::testing::Values(2, 7), [](const auto& info) {
    return "hold" + std::to_string(info.param) + "s";
});

} // namespace
