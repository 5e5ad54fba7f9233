/*
 * Exercises the setup code that places the app's own jars: resolving them in the resources folder,
 * installing the agent into the data folder, installing the mod into a game's mods folder, copying
 * through a temporary sibling and renaming it over the target, keeping and restoring a previous
 * agent, and refreshing copies in per-profile mod folders. The AppCopiesTest fixture supplies
 * temporary root, resources, data, roaming and home folders and seeds the app jars, which the
 * expected contents show reading "agent v2" and "mod v2". Each failure test sets up one obstacle,
 * usually a folder or file where a path is needed, and checks the exact error text.
 */
#include "setup/agent_files.h"

#include <atomic>
#include <fstream>
#include <thread>

#include <ostream>

#include <gtest/gtest.h>

#include "core/files.h"
#include "core/identity.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "tests/setup/helpers.h"

namespace norvane {
namespace {

namespace fs = std::filesystem;
using test::missing_file_text;
using test::read_text;
using test::write_text;

// Adds nothing to AppCopiesTest; it only gives these tests their own suite name.
class AgentFilesTest : public test::AppCopiesTest {};

// ---- app copies and the agent --------------------------------------------------------------

TEST_F(AgentFilesTest, AppCopiesResolveInTheResourcesFolderWhetherOrNotTheyExist) {
    // A name with no file behind it resolves the same way as the real agent jar, so
    // resolve_app_copy never checks existence and callers must.
    EXPECT_EQ(resolve_app_copy(agent_jar_name), resources / "norvane-agent.jar");
    EXPECT_EQ(resolve_app_copy("missing.jar"), resources / "missing.jar");
}

TEST(AppCopies, DefaultResourcesFolderIsBesideTheExecutable) {
    // A plain TEST without the fixture: clearing the override makes resolve_app_copy fall back to
    // a resources folder next to the running test executable.
    set_app_resources_folder(std::nullopt);
    EXPECT_EQ(resolve_app_copy(mod_jar_name),
              platform::executable_path().parent_path() / "resources" / "norvane-forge.jar");
}

TEST_F(AgentFilesTest, InstallAgentCopiesTheAppAgentIntoTheDataFolder) {
    // The argument is the prefix put on copy failures, as InstallAgentFailures shows:
    // agent_install_failed yields "cannot install the agent: " and the other constant yields the
    // wording that asks to close the game first.
    auto installed = install_agent(agent_install_failed);
    ASSERT_TRUE(installed) << installed.error();
    EXPECT_EQ(*installed, data() / "norvane-agent.jar");
    EXPECT_EQ(read_text(*installed), "agent v2");
    // Changing the app copy and installing again must replace the data-folder jar rather than keep
    // the first install.
    write_text(resources / agent_jar_name, "agent v3");
    ASSERT_TRUE(install_agent(agent_install_failed));
    EXPECT_EQ(read_text(data() / "norvane-agent.jar"), "agent v3") << "overwrites";
}

TEST_F(AgentFilesTest, InstallAgentLeavesAGameReadingTheOldCopyUndisturbedLinuxOnly) {
    // The test relies on a file being replaceable while another handle has it open.
    if (std::string_view(platform::os_name()) != "linux")
        GTEST_SKIP() << "Windows cannot replace a file another program has open";
    write_text(data() / "norvane-agent.jar", "agent v1, loaded by a running game");
    // The stream is opened before the install and read only after it, so the expectations hold
    // only if the install puts a new file in place by rename instead of rewriting bytes in place;
    // on this system the open stream keeps the old file's data.
    std::ifstream game(data() / "norvane-agent.jar", std::ios::binary);
    ASSERT_TRUE(install_agent(agent_install_failed));
    std::string seen((std::istreambuf_iterator<char>(game)), std::istreambuf_iterator<char>());
    EXPECT_EQ(seen, "agent v1, loaded by a running game") << "the open file was not rewritten";
    EXPECT_EQ(read_text(data() / "norvane-agent.jar"), "agent v2");
    // The temporary sibling used for the rename must not survive a successful install.
    EXPECT_FALSE(fs::exists(data() / "norvane-agent.norvane-tmp"));
}

// Windows: a game holding the jar open keeps it from being replaced; the install says so and
// leaves the jar the game reads as it was.
TEST_F(AgentFilesTest, AJarHeldOpenByTheGameIsBusyWindowsOnly) {
    if (std::string_view(platform::os_name()) != "windows")
        GTEST_SKIP() << "this system replaces files that are open";
    write_text(data() / "norvane-agent.jar", "agent v1, loaded by a running game");
    std::ifstream game(data() / "norvane-agent.jar", std::ios::binary);
    auto busy = install_agent(agent_install_failed_close_minecraft);
    ASSERT_FALSE(busy);
    EXPECT_TRUE(busy.error().starts_with("cannot install the agent (close Minecraft first): "))
        << busy.error();
    // The stream is closed before the check so the jar's contents are read after the failed
    // install without the game's handle in the way.
    game.close();
    EXPECT_EQ(read_text(data() / "norvane-agent.jar"), "agent v1, loaded by a running game");
    EXPECT_FALSE(fs::exists(data() / "norvane-agent.norvane-tmp"));
}

TEST_F(AgentFilesTest, InstallAgentFailures) {
    // Without the app's agent jar the copy fails, and the whole message is the chosen prefix
    // followed by the system's missing-file text.
    fs::remove(resources / agent_jar_name);
    auto missing = install_agent(agent_install_failed_close_minecraft);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(),
              "cannot install the agent (close Minecraft first): " + missing_file_text());

    write_text(resources / agent_jar_name, "agent v2");
    // Writing a file inside the jar's path makes that path a non-empty folder, so renaming the
    // temporary copy onto it fails; the error carries agent_install_failed's prefix and the
    // temporary copy is deleted.
    write_text(data() / "norvane-agent.jar" / "inside", "a folder stands where the agent goes");
    auto no_rename = install_agent(agent_install_failed);
    ASSERT_FALSE(no_rename);
    EXPECT_TRUE(no_rename.error().starts_with("cannot install the agent: ")) << no_rename.error();
    EXPECT_FALSE(fs::exists(data() / "norvane-agent.norvane-tmp"));

    fs::remove_all(data());
    // A file where the data folder should be makes creating that folder fail; this error is the
    // system's text with no install prefix, unlike the copy and rename failures above.
    write_text(data(), "a file where the data folder goes");
    auto blocked = install_agent(agent_install_failed);
    ASSERT_FALSE(blocked);
    EXPECT_FALSE(blocked.error().starts_with("cannot install")) << "the system's text alone";
    EXPECT_FALSE(blocked.error().empty());

    // With LOCALAPPDATA unset the data folder cannot be located at all, giving a fixed sentence
    // instead of a system error.
    set_env("LOCALAPPDATA", std::nullopt);
    auto unknown = install_agent(agent_install_failed);
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(), "cannot find your local app data folder on this system");
}

// ---- mods folders ----------------------------------------------------------------------------

TEST_F(AgentFilesTest, InstallModReplacesEveryOldNorvaneJar) {
    const auto mods = root / "mods";
    // The two old jars differ in case, so matching of old Norvane jar names must ignore case,
    // while the unrelated jar written next must survive.
    write_text(mods / "norvane-0.9.0-forge.jar", "old");
    write_text(mods / "NORVANE-0.8-FORGE.JAR", "older");
    write_text(mods / "OptiFine.jar", "keep");
    auto installed = install_mod(mods, resources / mod_jar_name);
    ASSERT_TRUE(installed) << installed.error();
    // The new jar is named from app_version, which the listing below shows to be 1.0.0.
    EXPECT_EQ(*installed, mods / ("norvane-" + std::string(app_version) + "-forge.jar"));
    EXPECT_EQ(read_text(*installed), "mod v2");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(mods))
        names.push_back(e.path().filename().string());
    // Directory iteration order is unspecified, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"OptiFine.jar", "norvane-1.0.0-forge.jar"}));
}

TEST_F(AgentFilesTest, InstallModFailures) {
    // A mods folder that does not exist is not created by install_mod: the error is the system's
    // missing-file text alone.
    auto unlisted = install_mod(root / "no-mods", resources / mod_jar_name);
    ASSERT_FALSE(unlisted);
    EXPECT_EQ(unlisted.error(), missing_file_text());

    const auto mods = root / "mods";
    // The old jar's name is taken by a non-empty folder, which cannot be removed, giving the
    // replace error with its game-running hint.
    write_text(mods / "norvane-0.9.0-forge.jar" / "inside", "a folder that cannot be removed");
    auto stuck = install_mod(mods, resources / mod_jar_name);
    ASSERT_FALSE(stuck);
    EXPECT_TRUE(
        stuck.error().starts_with("cannot replace the old Norvane jar (is the game running?): "))
        << stuck.error();

    // Clearing that folder lets the call get past the old jar, so only the missing source can make
    // it fail.
    fs::remove_all(mods / "norvane-0.9.0-forge.jar");
    auto no_copy = install_mod(mods, resources / "missing.jar");
    ASSERT_FALSE(no_copy);
    EXPECT_EQ(no_copy.error(), "cannot copy the mod: " + missing_file_text());
}

// ---- forge_install -------------------------------------------------------------------------

// Installs for Forge from three processes at once (two app copies, the upkeep and a click)
// while a game folder is read alongside: every install works, no read ever finds part of a
// jar, and one Norvane jar is left.
TEST_F(AgentFilesTest, ConcurrentModInstallsNeverShowHalfAJar) {
    // 4 << 20 is 4,194,304 bytes of a..z repeating; any read that returns fewer or different bytes
    // than this counts as partial.
    std::string mod(4 << 20, '\0');
    for (size_t i = 0; i < mod.size(); ++i)
        mod[i] = static_cast<char>('a' + i % 26);
    write_text(resources / mod_jar_name, mod);
    const fs::path game = roaming / ".minecraft";
    // An old jar is present so the installers also have an old version to remove; the final
    // listing checks that only the new name remains.
    write_text(game / "mods" / "norvane-0.9.0-forge.jar", "old");
    const fs::path installed = game / "mods" / installed_mod_name();

    std::vector<test::RunResult> results(3);
    // Each thread decrements running once its process has ended, and the reader loop below polls
    // until all three are done.
    std::atomic<size_t> running{results.size()};
    std::vector<std::thread> installers;
    for (auto& result : results)
        installers.emplace_back([&] {
            result = test::run_program(
                test::built_program("mod_installer"),
                {platform::path_to_utf8(resources), platform::path_to_utf8(game), "25"});
            --running;
        });
    int reads = 0, partial = 0;
    while (running > 0) {
        // Failed reads, such as while no jar is present, are not counted; only successful reads
        // are compared with the full content.
        if (auto bytes = read_file(installed, large_file_limit)) {
            ++reads;
            if (*bytes != mod) ++partial;
        }
        // The 200 microsecond pause keeps the loop from spinning while still sampling many times
        // during the installs.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    for (auto& t : installers)
        t.join();
    for (const auto& r : results)
        EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(partial, 0) << "of " << reads << " reads";
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(game / "mods"))
        names.push_back(platform::path_to_utf8(e.path().filename()));
    // Exactly one entry may be left, the installed name: no old jar and no temporary sibling.
    EXPECT_EQ(names, std::vector<std::string>{installed_mod_name()});
}

// One folder case: a label for test listings, the folder as a user would pass it, and the expected
// error.
struct ForgeCase {
    const char* label;
    std::string game_dir; // relative to APPDATA unless absolute
    std::string error;    // empty: installed
};

// Names the case in test listings.
void PrintTo(const ForgeCase& c, std::ostream* os) {
    *os << c.label;
}

class ForgeInstallTest : public test::AppCopiesTest,
                         public ::testing::WithParamInterface<ForgeCase> {};

TEST_P(ForgeInstallTest, AcceptsOnlyGameFoldersDirectlyInAppData) {
    // Several candidate folders exist so that the name rules, not folder existence, decide the
    // accepted and rejected cases.
    for (const char* name : {".minecraft", ".minecraftbackup", "minecraft"})
        fs::create_directories(roaming / name);
    // A file whose name passes the name rule reaches the folder check and fails it there.
    write_text(roaming / ".minecraft-file", "not a folder");
    fs::create_directories(root / "elsewhere" / ".minecraft");
    const auto& c = GetParam();
    // Absolute and empty values pass through unchanged; any other is joined to roaming, so
    // ".minecraft/" becomes roaming/.minecraft/ with its trailing slash.
    const std::string dir = c.game_dir.starts_with("/") || c.game_dir.empty()
                                ? c.game_dir
                                : (roaming / c.game_dir).string();
    auto answer = forge_install(dir);
    if (c.error.empty()) {
        ASSERT_TRUE(answer) << c.label << ": " << answer.error();
        // fs::path does not double a trailing separator, so roaming/.minecraft/ still yields
        // roaming/.minecraft/mods/norvane-1.0.0-forge.jar.
        const auto jar = fs::path(dir) / "mods" / "norvane-1.0.0-forge.jar";
        EXPECT_EQ(*answer, "Installed: " + jar.string()) << c.label;
        EXPECT_EQ(read_text(jar), "mod v2");
    } else {
        ASSERT_FALSE(answer) << c.label;
        // The placeholder stands for the tested path, so ".minecraft-new" expects
        // "<roaming>/.minecraft-new is not a folder" with the full roaming path.
        const std::string expected =
            c.error == "<dir> is not a folder" ? dir + " is not a folder" : c.error;
        EXPECT_EQ(answer.error(), expected) << c.label;
    }
}

// The one sentence given to every rejected name in the cases below, whichever rule it broke.
const std::string pick = "Pick one of the Minecraft folders listed by Norvane.";

// Accepted folders are direct children of roaming whose names begin with .minecraft in exact case;
// nested paths, .. segments, an embedded NUL, empty input and paths outside roaming get pick, and
// names that pass but are missing or a file get the not-a-folder error. The NUL case passes length
// 13 so the string keeps the \0 and the -x after it.
INSTANTIATE_TEST_SUITE_P(
    Folders, ForgeInstallTest,
    ::testing::Values(ForgeCase{"default folder", ".minecraft", ""},
                      ForgeCase{"name starting with .minecraft", ".minecraftbackup", ""},
                      ForgeCase{"trailing slash", ".minecraft/", ""},
                      ForgeCase{"outside APPDATA", "/tmp/elsewhere/.minecraft", pick},
                      ForgeCase{"APPDATA itself", "/", pick}, ForgeCase{"empty", "", pick},
                      ForgeCase{"not a game folder name", "minecraft", pick},
                      ForgeCase{"upper case", ".Minecraft", pick},
                      ForgeCase{"nested", ".minecraft/versions", pick},
                      ForgeCase{"climbing out", ".minecraft/../.minecraft", pick},
                      ForgeCase{"NUL in the name", std::string(".minecraft\0-x", 13), pick},
                      ForgeCase{"missing", ".minecraft-new", "<dir> is not a folder"},
                      ForgeCase{"a file", ".minecraft-file", "<dir> is not a folder"}));

TEST_F(AgentFilesTest, ForgeInstallCreatesTheModsFolderAndNeedsAppData) {
    // The mods folder does not exist yet, so forge_install must create it before installing the
    // jar.
    fs::create_directories(roaming / ".minecraft");
    ASSERT_TRUE(forge_install((roaming / ".minecraft").string()));
    EXPECT_TRUE(fs::is_regular_file(roaming / ".minecraft" / "mods" / "norvane-1.0.0-forge.jar"));

    fs::create_directories(roaming / ".minecraft2");
    // A file at the mods path makes creating that folder fail with its own prefix.
    write_text(roaming / ".minecraft2" / "mods", "a file where the mods folder goes");
    auto blocked = forge_install((roaming / ".minecraft2").string());
    ASSERT_FALSE(blocked);
    EXPECT_TRUE(blocked.error().starts_with("cannot create the mods folder: ")) << blocked.error();

    // Without APPDATA the roaming folder cannot be found, so even a folder that passed above is
    // refused with a fixed sentence.
    set_env("APPDATA", std::nullopt);
    auto unknown = forge_install((roaming / ".minecraft").string());
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(), "cannot find your Minecraft folder on this system");
}

// ---- atomic copy, replace and restore ------------------------------------------------------

TEST_F(AgentFilesTest, AtomicCopyGoesThroughTheTemporarySibling) {
    // The temporary path swaps the extension for .norvane-tmp in the same folder, so the final
    // rename stays within one folder.
    EXPECT_EQ(temp_copy_path("/a/norvane-agent.jar"), fs::path("/a/norvane-agent.norvane-tmp"));
    write_text(root / "target.jar", "old");
    // A successful copy overwrites the old target and leaves no temporary file behind.
    ASSERT_TRUE(atomic_copy(resources / mod_jar_name, root / "target.jar"));
    EXPECT_EQ(read_text(root / "target.jar"), "mod v2");
    EXPECT_FALSE(fs::exists(root / "target.norvane-tmp"));
}

TEST_F(AgentFilesTest, AtomicCopyFailuresLeaveTheTargetAsItWas) {
    write_text(root / "target.jar", "old");
    // A missing source fails before the target is touched; the message names the source path and
    // adds the system text.
    auto no_source = atomic_copy(root / "missing.jar", root / "target.jar");
    ASSERT_FALSE(no_source);
    EXPECT_EQ(no_source.error(),
              "cannot copy " + (root / "missing.jar").string() + ": " + missing_file_text());
    EXPECT_EQ(read_text(root / "target.jar"), "old");

    // A non-empty folder at the target makes the rename fail; the message names the target, and
    // the temporary copy already written is deleted.
    write_text(root / "locked.jar" / "inside", "a folder stands where the jar goes");
    auto no_rename = atomic_copy(resources / mod_jar_name, root / "locked.jar");
    ASSERT_FALSE(no_rename);
    EXPECT_TRUE(no_rename.error().starts_with("cannot replace " + (root / "locked.jar").string() +
                                              " (is the game running?): "))
        << no_rename.error();
    EXPECT_FALSE(fs::exists(root / "locked.norvane-tmp")) << "the temporary copy is removed";
    EXPECT_EQ(read_text(root / "locked.jar" / "inside"), "a folder stands where the jar goes");
}

TEST_F(AgentFilesTest, ReplaceKeepingPrevious) {
    const auto installed = root / "installed.jar";
    const auto previous = root / "previous" / "kept.jar";
    // With nothing installed the call succeeds with false and installs nothing.
    auto absent = replace_keeping_previous(installed, resources / agent_jar_name, previous);
    ASSERT_TRUE(absent);
    EXPECT_FALSE(*absent);
    EXPECT_FALSE(fs::exists(installed)) << "nothing is installed where there was nothing";

    write_text(installed, "agent v2");
    // Equal contents also give false, and the previous folder is not even created.
    auto same = replace_keeping_previous(installed, resources / agent_jar_name, previous);
    ASSERT_TRUE(same);
    EXPECT_FALSE(*same);
    EXPECT_FALSE(fs::exists(previous.parent_path())) << "equal copies write nothing";

    write_text(installed, "agent v1");
    // Different contents give true: the app copy replaces the installed jar and the old contents
    // are kept at previous, whose folder is created.
    auto changed = replace_keeping_previous(installed, resources / agent_jar_name, previous);
    ASSERT_TRUE(changed) << changed.error();
    EXPECT_TRUE(*changed);
    EXPECT_EQ(read_text(installed), "agent v2");
    EXPECT_EQ(read_text(previous), "agent v1");
}

TEST_F(AgentFilesTest, ReplaceKeepingPreviousFailures) {
    const auto installed = root / "installed.jar";
    write_text(installed, "agent v1");
    // A file where the previous folder goes makes creating it fail; the error is the system's text
    // with no prefix.
    write_text(root / "previous", "a file where the previous folder goes");
    auto no_folder = replace_keeping_previous(installed, resources / agent_jar_name,
                                              root / "previous" / "p.jar");
    ASSERT_FALSE(no_folder);
    EXPECT_FALSE(no_folder.error().starts_with("cannot")) << "the system's text alone";

    // A non-empty folder at the previous file's path blocks keeping the old copy, and the
    // installed jar must stay unchanged.
    write_text(root / "kept" / "p.jar" / "inside", "a folder where the previous copy goes");
    auto no_keep =
        replace_keeping_previous(installed, resources / agent_jar_name, root / "kept" / "p.jar");
    ASSERT_FALSE(no_keep);
    EXPECT_TRUE(no_keep.error().starts_with("cannot keep the previous version: "))
        << no_keep.error();
    EXPECT_EQ(read_text(installed), "agent v1");

    // The previous path here is free, so only the missing app copy can fail; the error has the
    // copy prefix and the installed jar is untouched.
    auto no_app = replace_keeping_previous(installed, resources / "gone.jar", root / "p.jar");
    ASSERT_FALSE(no_app);
    EXPECT_TRUE(no_app.error().starts_with("cannot copy ")) << no_app.error();
    EXPECT_EQ(read_text(installed), "agent v1");
}

TEST_F(AgentFilesTest, RestorePrevious) {
    const auto installed = root / "installed.jar";
    write_text(installed, "agent v2");
    // A missing previous file gives a fixed sentence instead of a system error.
    auto none = restore_previous(root / "previous.jar", installed);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), "no previous version to go back to");
    write_text(root / "previous.jar", "agent v1");
    // Restoring copies rather than moves, so the previous file stays for another go-back.
    ASSERT_TRUE(restore_previous(root / "previous.jar", installed));
    EXPECT_EQ(read_text(installed), "agent v1");
    EXPECT_EQ(read_text(root / "previous.jar"), "agent v1") << "the previous copy stays";
}

// ---- Lunar Forge-mode copies ---------------------------------------------------------------

class LunarForgeCopiesTest : public test::AppCopiesTest {
  protected:
    // Creates a profile's mods/forge-1.8.9 folder under the temporary home and returns it; even a
    // folder with no jar counts as a place for one.
    fs::path profile(const char* name) {
        auto folder = home / ".lunarclient" / "profiles" / name / "mods" / "forge-1.8.9";
        fs::create_directories(folder);
        return folder;
    }
};

TEST_F(LunarForgeCopiesTest, UpdatesOnlyFoldersWhoseJarDiffers) {
    const auto current = profile("current");
    const auto outdated = profile("outdated");
    // This folder has no jar at all and still receives one.
    const auto empty = profile("empty");
    write_text(current / "norvane-1.0.0-forge.jar", "mod v2");
    write_text(outdated / "norvane-0.9.0-forge.jar", "mod v1");
    // The count is of folders written: current already matches and is skipped, outdated and empty
    // are written, giving 2.
    auto count = update_lunar_forge_copies();
    ASSERT_TRUE(count) << count.error();
    EXPECT_EQ(*count, 2u);
    for (const auto& folder : {current, outdated, empty})
        EXPECT_EQ(read_text(folder / "norvane-1.0.0-forge.jar"), "mod v2") << folder;
    EXPECT_FALSE(fs::exists(outdated / "norvane-0.9.0-forge.jar"));
    // A second pass finds every folder current and returns 0.
    EXPECT_EQ(update_lunar_forge_copies(), 0u) << "all current now";
}

TEST_F(LunarForgeCopiesTest, NoLunarFolderIsNothingToDo) {
    // With both home variables unset there is no profiles folder; update reports 0 and remove
    // succeeds even though the app's mod jar has been deleted.
    set_env("USERPROFILE", std::nullopt);
    set_env("HOME", std::nullopt);
    fs::remove(resources / mod_jar_name);
    EXPECT_EQ(update_lunar_forge_copies(), 0u);
    EXPECT_TRUE(remove_lunar_forge_copies());
}

TEST_F(LunarForgeCopiesTest, Failures) {
    profile("a");
    // With a profile present but no app mod jar, the error is the system's missing-file text
    // alone.
    fs::remove(resources / mod_jar_name);
    auto unreadable = update_lunar_forge_copies();
    ASSERT_FALSE(unreadable);
    EXPECT_EQ(unreadable.error(), missing_file_text());

    write_text(resources / mod_jar_name, "mod v2");
    const auto stuck = profile("b");
    // A non-empty folder named like an old jar cannot be removed, so the whole update fails with
    // the replace error.
    write_text(stuck / "norvane-0.1-forge.jar" / "inside", "a folder named like the jar");
    auto failed = update_lunar_forge_copies();
    ASSERT_FALSE(failed);
    EXPECT_TRUE(
        failed.error().starts_with("cannot replace the old Norvane jar (is the game running?): "))
        << failed.error();
}

TEST_F(LunarForgeCopiesTest, RemoveDeletesTheFirstNorvaneJarOfEachFolder) {
    const auto a = profile("a");
    const auto b = profile("b");
    write_text(a / "norvane-1.0.0-forge.jar", "mod");
    write_text(a / "other.jar", "other");
    ASSERT_TRUE(remove_lunar_forge_copies());
    EXPECT_FALSE(fs::exists(a / "norvane-1.0.0-forge.jar"));
    EXPECT_TRUE(fs::exists(a / "other.jar"));
    // b had no jar, and the profile folder itself must not be deleted.
    EXPECT_TRUE(fs::exists(b));
}

} // namespace
} // namespace norvane
