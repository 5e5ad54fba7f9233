/*
 * Tests how Norvane is added to and removed from Lunar Client's launcher.json. lunar_enable copies
 * the agent jar into the data folder, backs the settings up into the backups folder and appends a
 * -javaagent argument to settings.jvmArgs; lunar_disable takes the argument out. Both also put in
 * or take out the Norvane mod in Forge-mode profiles. edit_lunar_settings is also called directly
 * with a backup folder, an argument edit and a number that names the backup file. The cases cover
 * the rewritten JSON, members that must survive, bad or missing files and folders, failed backups
 * and writes, and refusal while the launcher runs.
 */
#include "setup/lunar.h"

#include <csignal>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/platform.h"
#include "setup/agent_argument.h"
#include "setup/agent_files.h"
#include "tests/support/as_user.h"
#include "tests/support/temp_env.h"

using namespace norvane;
using norvane::test::read_text;
using norvane::test::write_text;
namespace fs = std::filesystem;

namespace {

class LunarTest : public norvane::test::TempEnvTest {
  protected:
    // The resources hold only the agent jar; tests that need the mod jar write it themselves.
    void SetUp() override {
        TempEnvTest::SetUp();
        write_text(root / "resources" / "norvane-agent.jar", "agent bytes v1");
        set_app_resources_folder(root / "resources");
    }
    void TearDown() override {
        set_app_resources_folder(std::nullopt);
        TempEnvTest::TearDown();
    }
    fs::path settings() const { return home / ".lunarclient" / "settings" / "launcher.json"; }
    fs::path backups() const { return data() / "backups"; }
    // A missing backups folder counts as zero through the error_code form of the iterator.
    size_t backup_count() const {
        std::error_code ec;
        size_t n = 0;
        for (auto it = fs::directory_iterator(backups(), ec); !ec && it != fs::directory_iterator();
             ++it)
            ++n;
        return n;
    }
    // The exact argument enable appends: the agent copy in the data folder.
    std::string agent_arg() const {
        return "-javaagent:" + (data() / "norvane-agent.jar").string();
    }
};

// Without a jvmArgs member, enable adds one as the last member of settings. The whole file is
// written back with two-space indentation, so the expected text is the full pretty form.
TEST_F(LunarTest, EnableAddsJvmArgsAtTheEndWhenMissing) {
    write_text(settings(), R"({"settings": {"a": 1, "b": [true]}, "tail": null})");
    auto r = lunar_enable();
    ASSERT_TRUE(r.has_value()) << r.error();
    EXPECT_TRUE(r->starts_with("Norvane added to Lunar. Backup: " + backups().string() +
                               "/lunar-launcher-"));
    EXPECT_EQ(read_text(settings()),
              "{\n  \"settings\": {\n    \"a\": 1,\n    \"b\": [\n      true\n"
              "    ],\n    \"jvmArgs\": \"" +
                  agent_arg() + "\"\n  },\n  \"tail\": null\n}");
    EXPECT_EQ(read_text(data() / "norvane-agent.jar"), "agent bytes v1");
    // The backup holds the file exactly as it was.
    const auto backup = fs::path(r->substr(std::string("Norvane added to Lunar. Backup: ").size()));
    EXPECT_EQ(read_text(backup), R"({"settings": {"a": 1, "b": [true]}, "tail": null})");
    // The temporary file the settings are written through must be gone after success.
    EXPECT_FALSE(fs::exists(settings().string() + ".norvane-tmp"));
}

// Integers too large for 64 bits, 0.1, 1e300, -0.0, 1.50, the 64-bit extremes and non-ASCII text
// must appear in the output exactly as written. Member order is kept at both levels, and only
// jvmArgs changes.
TEST_F(LunarTest, OtherMembersComeBackUnchanged) {
    const std::string original =
        R"({"z": {"deep": [1, [2, {"x": "ü漢😀"}]], "big": 123456789012345678901234567890},)"
        R"( "settings": {"jvmArgs": "-Xmx3G", "f": 0.1, "e": 1e300, "g": -0.0, "h": 1.50,)"
        R"( "i": 18446744073709551615, "j": -9223372036854775808}, "a": "\"quoted\"\n"})";
    write_text(settings(), original);
    ASSERT_TRUE(lunar_enable().has_value());
    auto doc = parse_json_strict(read_text(settings()));
    ASSERT_TRUE(doc);
    const auto text = read_text(settings());
    for (const char* raw : {"123456789012345678901234567890", "0.1", "1e300", "-0.0", "1.50",
                            "18446744073709551615", "-9223372036854775808", "ü漢😀"})
        EXPECT_NE(text.find(raw), std::string::npos) << raw << " in\n" << text;
    std::vector<std::string> keys;
    for (auto& [k, v] : doc->items())
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"z", "settings", "a"}));
    std::vector<std::string> inner;
    for (auto& [k, v] : (*doc)["settings"].items())
        inner.push_back(k);
    EXPECT_EQ(inner, (std::vector<std::string>{"jvmArgs", "f", "e", "g", "h", "i", "j"}));
    EXPECT_EQ((*doc)["a"], "\"quoted\"\n");
    EXPECT_EQ((*doc)["settings"]["jvmArgs"], "-Xmx3G " + agent_arg());
}

// The numbers 100 and 101 name the backups lunar-launcher-100.json and lunar-launcher-101.json.
// The second add finds the argument already there and does not repeat it, yet still makes its own
// backup.
TEST_F(LunarTest, EnableTwiceKeepsOneAgentArgument) {
    write_text(settings(), R"({"settings": {"jvmArgs": "-Xmx3G"}})");
    ASSERT_TRUE(
        edit_lunar_settings(
            settings(), backups(),
            [&](std::string_view a) { return add_agent_argument(a, "/n/norvane-agent.jar"); }, 100)
            .has_value());
    ASSERT_TRUE(
        edit_lunar_settings(
            settings(), backups(),
            [&](std::string_view a) { return add_agent_argument(a, "/n/norvane-agent.jar"); }, 101)
            .has_value());
    EXPECT_EQ((*parse_json_strict(read_text(settings())))["settings"]["jvmArgs"],
              "-Xmx3G -javaagent:/n/norvane-agent.jar");
    EXPECT_TRUE(fs::exists(backups() / "lunar-launcher-100.json"));
    EXPECT_TRUE(fs::exists(backups() / "lunar-launcher-101.json"));
}

// Disable with no agent present still rewrites the value, trimming the ends and collapsing runs of
// spaces to one, and still makes one backup.
TEST_F(LunarTest, DisableRewritesEvenWithoutAnAgent) {
    write_text(settings(), R"({"settings": {"jvmArgs": "  -Xmx3G    -Dy  "}})");
    auto r = lunar_disable();
    ASSERT_TRUE(r.has_value()) << r.error();
    EXPECT_EQ(*r, "Norvane removed from Lunar.");
    EXPECT_EQ((*parse_json_strict(read_text(settings())))["settings"]["jvmArgs"], "-Xmx3G -Dy");
    EXPECT_EQ(backup_count(), 1u);
}

struct BadFileCase {
    const char* text;
    const char* error_start;
};

class LunarBadFile : public LunarTest, public ::testing::WithParamInterface<BadFileCase> {};

// Both enable and disable must fail with the expected message start, leave the file byte for byte,
// and make no backup.
TEST_P(LunarBadFile, FailsWithoutTouchingAnything) {
    write_text(settings(), GetParam().text);
    for (auto r : {lunar_enable(), lunar_disable()}) {
        ASSERT_FALSE(r.has_value());
        EXPECT_TRUE(r.error().starts_with(GetParam().error_start)) << r.error();
    }
    EXPECT_EQ(read_text(settings()), GetParam().text);
    EXPECT_EQ(backup_count(), 0u);
}

// An array root, settings as a string and a missing settings member give the format error;
// truncated JSON gives the parse error. The name generator labels cases by index because the texts
// are not valid test names.
INSTANTIATE_TEST_SUITE_P(
    Files, LunarBadFile,
    ::testing::Values(
        BadFileCase{R"([1, 2])",
                    "Lunar's settings file has an unexpected format; nothing was changed"},
        BadFileCase{R"({"settings": "x"})",
                    "Lunar's settings file has an unexpected format; nothing was changed"},
        BadFileCase{R"({"other": {}})",
                    "Lunar's settings file has an unexpected format; nothing was changed"},
        BadFileCase{R"({"settings": {)", "Lunar's settings are not valid JSON: "}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The error carries the system's reason for the failed read.
TEST_F(LunarTest, MissingSettingsFile) {
    auto r = lunar_disable();
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), "cannot read Lunar's settings: No such file or directory");
}

// With LOCALAPPDATA unset, disable fails on the backups folder and enable on the data folder. Once
// USERPROFILE and HOME are unset as well, the settings lookup fails, and its message is the one
// disable gives.
TEST_F(LunarTest, NoHomeOrNoDataFolder) {
    write_text(settings(), R"({"settings": {}})");
    set_env("LOCALAPPDATA", std::nullopt);
    EXPECT_EQ(lunar_disable().error(), "cannot find the backup folder on this system");
    EXPECT_EQ(lunar_enable().error(), "cannot find your local app data folder on this system");
    set_env("USERPROFILE", std::nullopt);
    set_env("HOME", std::nullopt);
    EXPECT_EQ(lunar_disable().error(), "cannot find Lunar Client's settings on this system");
}

// The agent is copied before the space is detected, so the copy exists while the settings stay
// untouched.
TEST_F(LunarTest, DataFolderWithASpaceInstallsTheAgentButChangesNothing) {
    write_text(settings(), R"({"settings": {"jvmArgs": "-Xmx1G"}})");
    set_env("LOCALAPPDATA", (root / "Local Data").string());
    auto r = lunar_enable();
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), "the agent path contains a space, which the client cannot read: " +
                             (root / "Local Data" / "Norvane" / "norvane-agent.jar").string());
    EXPECT_TRUE(fs::exists(root / "Local Data" / "Norvane" / "norvane-agent.jar"));
    EXPECT_EQ(read_text(settings()), R"({"settings": {"jvmArgs": "-Xmx1G"}})");
}

// Because "blocked" is a file, blocked/b cannot be created, and the edit stops before the "-Dq"
// value ever reaches the settings.
TEST_F(LunarTest, BackupFolderThatCannotBeCreatedStopsTheEdit) {
    write_text(settings(), R"({"settings": {"jvmArgs": "-Dz"}})");
    write_text(root / "blocked", ""); // a file where the folder must go
    auto r = edit_lunar_settings(
        settings(), root / "blocked" / "b",
        [](std::string_view) { return std::expected<std::string, std::string>("-Dq"); }, 6);
    ASSERT_FALSE(r.has_value());
    EXPECT_TRUE(r.error().starts_with("cannot create the backup folder: ")) << r.error();
    EXPECT_EQ(read_text(settings()), R"({"settings": {"jvmArgs": "-Dz"}})");
}

// lunar_disable's answer as an ordinary user sees it.
std::string disable_as_ordinary_user() {
    // Root can read a file with no permission bits, so the read failure can only be seen from an
    // ordinary user.
    return norvane::test::answer_as_ordinary_user([] {
        auto r = lunar_disable();
        return r ? *r : r.error();
    });
}

TEST_F(LunarTest, UnreadableSettingsGiveTheSystemsReason) {
    write_text(settings(), R"({"settings": {"jvmArgs": "-Xmx1G"}})");
    // Every folder on the way can be entered; only the file itself is closed.
    for (fs::path folder = settings().parent_path();; folder = folder.parent_path()) {
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
        if (folder == root) break;
    }
    fs::permissions(settings(), fs::perms::none);
    EXPECT_EQ(disable_as_ordinary_user(), "cannot read Lunar's settings: Permission denied");
    // Gives the owner access back so the content can be checked and the folder cleaned up.
    fs::permissions(settings(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(read_text(settings()), R"({"settings": {"jvmArgs": "-Xmx1G"}})");
}

// First, a folder sits where backup 7 must go, so the edit fails with "Is a directory" before the
// settings are touched. Then a folder sits where the temporary settings file goes: backup 8 is
// written, the write fails, and the original stays.
TEST_F(LunarTest, BackupAndWriteFailuresLeaveTheSettingsFileAsItWas) {
    const std::string original = R"({"settings": {"jvmArgs": "-Xmx1G"}})";
    write_text(settings(), original);
    const ArgumentEdit edit = [](std::string_view a) {
        return add_agent_argument(a, "/n/norvane-agent.jar");
    };
    // A folder where the backup file goes.
    write_text(backups() / "lunar-launcher-7.json" / "inside", "x");
    auto no_backup = edit_lunar_settings(settings(), backups(), edit, 7);
    ASSERT_FALSE(no_backup.has_value());
    EXPECT_EQ(no_backup.error(), "cannot back up Lunar's settings: Is a directory");
    EXPECT_EQ(read_text(settings()), original);

    // A folder where the temporary file goes: the backup is made, the settings stay.
    write_text(fs::path(settings().string() + ".norvane-tmp") / "inside", "x");
    auto no_write = edit_lunar_settings(settings(), backups(), edit, 8);
    ASSERT_FALSE(no_write.has_value());
    EXPECT_EQ(no_write.error(), "cannot write Lunar's settings: Is a directory");
    EXPECT_EQ(read_text(settings()), original);
    EXPECT_EQ(read_text(backups() / "lunar-launcher-8.json"), original);
}

// Enable puts the mod into the profile as norvane-1.0.0-forge.jar and removes the older Norvane
// jar. Disable removes the mod, leaves OptiFine alone, restores jvmArgs and keeps the agent copy.
TEST_F(LunarTest, EnablePutsTheModIntoForgeModeProfilesAndDisableTakesItOut) {
    write_text(root / "resources" / "norvane-forge.jar", "mod bytes v1");
    const auto forge_mode = home / ".lunarclient" / "profiles" / "pvp" / "mods" / "forge-1.8.9";
    write_text(forge_mode / "norvane-0.9.0-forge.jar", "old mod");
    write_text(forge_mode / "OptiFine.jar", "other");
    write_text(settings(), R"({"settings": {"jvmArgs": "-Xmx1G"}})");

    auto enabled = lunar_enable();
    ASSERT_TRUE(enabled.has_value()) << enabled.error();
    EXPECT_EQ(read_text(forge_mode / "norvane-1.0.0-forge.jar"), "mod bytes v1");
    EXPECT_FALSE(fs::exists(forge_mode / "norvane-0.9.0-forge.jar"));

    auto disabled = lunar_disable();
    ASSERT_TRUE(disabled.has_value()) << disabled.error();
    EXPECT_EQ(*disabled, "Norvane removed from Lunar.");
    EXPECT_FALSE(fs::exists(forge_mode / "norvane-1.0.0-forge.jar"));
    EXPECT_EQ(read_text(forge_mode / "OptiFine.jar"), "other");
    EXPECT_EQ((*parse_json_strict(read_text(settings())))["settings"]["jvmArgs"], "-Xmx1G");
    EXPECT_TRUE(fs::exists(data() / "norvane-agent.jar")) << "OneClient may still load it";
}

TEST_F(LunarTest, DisableReportsAForgeModeJarThatCannotBeRemoved) {
    write_text(root / "resources" / "norvane-forge.jar", "mod bytes v1");
    const auto forge_mode = home / ".lunarclient" / "profiles" / "pvp" / "mods" / "forge-1.8.9";
    fs::create_directories(forge_mode);
    write_text(settings(), R"({"settings": {"jvmArgs": "-Xmx1G"}})");
    ASSERT_TRUE(lunar_enable().has_value());
    const auto jar = forge_mode / "norvane-1.0.0-forge.jar";
    ASSERT_TRUE(fs::exists(jar));
    // An immutable file cannot be deleted, not even by root: it stands for a jar the game holds.
    if (norvane::test::run_program("chattr", {"+i", jar.string()}).status != 0)
        GTEST_SKIP() << "this file system has no immutable files";
    // The immutable flag is cleared right after this call so the jar can be deleted when the
    // test's files are removed.
    auto disabled = lunar_disable();
    (void)norvane::test::run_program("chattr", {"-i", jar.string()});
    ASSERT_FALSE(disabled.has_value());
    EXPECT_EQ(disabled.error(),
              "cannot remove the Norvane mod (is the game running?): Operation not permitted");
    // jvmArgs has already been restored even though the call failed on the mod.
    EXPECT_EQ((*parse_json_strict(read_text(settings())))["settings"]["jvmArgs"], "-Xmx1G")
        << "the settings are already changed";
}

// With no mod jar in the resources, enable still succeeds and the Forge-mode profile stays empty.
TEST_F(LunarTest, EnableSucceedsWithoutTheAppModForForgeModeProfiles) {
    const auto forge_mode = home / ".lunarclient" / "profiles" / "pvp" / "mods" / "forge-1.8.9";
    fs::create_directories(forge_mode);
    write_text(settings(), R"({"settings": {"jvmArgs": "-Xmx1G"}})");
    auto enabled = lunar_enable(); // the resources hold no mod jar
    ASSERT_TRUE(enabled.has_value()) << enabled.error();
    EXPECT_EQ((*parse_json_strict(read_text(settings())))["settings"]["jvmArgs"],
              "-Xmx1G " + agent_arg());
    EXPECT_TRUE(fs::is_empty(forge_mode));
}

TEST_F(LunarTest, RefusesWhileTheLauncherRuns) {
    write_text(settings(), R"({"settings": {"jvmArgs": "-Xmx1G"}})");
    // A real process whose executable is named like Lunar's launcher.
    fs::create_directories(root / "bin");
    // A copy of /bin/sleep under the launcher's name gives the process snapshot a matching
    // executable name.
    fs::copy_file("/bin/sleep", root / "bin" / "lunarclient");
    auto pid = platform::spawn_detached((root / "bin" / "lunarclient").string(), {"30"});
    ASSERT_TRUE(pid.has_value());
    // Waits up to about two seconds for the snapshot to report the new name before checking the
    // refusal.
    for (int i = 0; i < 100; ++i) {
        bool seen = false;
        // Right after the start it may still carry the test's name.
        for (const auto& p : platform::processes())
            seen = seen || (p.pid == *pid && p.name == "lunarclient");
        if (seen) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const char* sentence = "Close the Lunar Client launcher first (tray icon > Quit), otherwise it "
                           "overwrites the change.";
    EXPECT_EQ(lunar_enable().error(), sentence);
    EXPECT_EQ(lunar_disable().error(), sentence);
    ::kill(static_cast<pid_t>(*pid), SIGKILL);
    // Neither the settings nor the agent copy change, so the launcher check runs before anything
    // is installed.
    EXPECT_EQ(read_text(settings()), R"({"settings": {"jvmArgs": "-Xmx1G"}})");
    EXPECT_FALSE(fs::exists(data() / "norvane-agent.jar")) << "nothing is installed either";
}

} // namespace
