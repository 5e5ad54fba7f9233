/*
 * Tests the status, client_running, agent_install, forge_install and startup commands through a
 * CommandTable filled by register_setup_commands. Each call goes through prepare then run, as the
 * app would call it, so bad arguments are rejected before a command's body runs. Inputs are files
 * and folders laid out in the AppCopiesTest folders, environment variables the fixture changes,
 * and a spawned process named like a launcher. Status answers are compared as compact JSON, so
 * both the values and the order of the fields are checked.
 */
#include "setup/status.h"

#include <gtest/gtest.h>

#include "core/command_table.h"
#include "platform/files.h"
#include "setup/setup_commands.h"
#include "tests/setup/helpers.h"

namespace norvane {
namespace {

namespace fs = std::filesystem;
using test::write_text;

class StatusTest : public test::AppCopiesTest {
  protected:
    void SetUp() override {
        test::AppCopiesTest::SetUp();
        // The table is filled once per test, before any invoke.
        register_setup_commands(table);
    }
    // Collapses both failure points into one result: a rejected prepare comes back as an error
    // prefixed "rejected: ", and otherwise the command's own result is returned.
    CommandResult invoke(const char* name, const Json& args = Json::object()) {
        auto call = table.prepare(name, args);
        if (!call) return std::unexpected("rejected: " + call.error());
        return call->run();
    }
    CommandTable table;
};

TEST_F(StatusTest, NothingInstalled) {
    auto status = invoke("status");
    ASSERT_TRUE(status);
    // The compact string fixes the field order as well as the values. With nothing installed,
    // every flag is false and gameDirs is empty.
    EXPECT_EQ(dump_compact(*status),
              R"({"lunarInstalled":false,"lunarEnabled":false,"lunarRunning":false,)"
              R"("forgeInstalled":false,"gameDirs":[],"badlionInstalled":false,)"
              R"("oneclientInstalled":false,"oneclientHas189":false,"oneclientEnabled":false,)"
              R"("oneclientRunning":false})");
}

TEST_F(StatusTest, EverythingInstalledInTheFieldOrder) {
    // A jvmArgs value naming a norvane-agent.jar is enough for lunarEnabled. The path in it need
    // not exist.
    write_text(home / ".lunarclient" / "settings" / "launcher.json",
               R"({"settings":{"jvmArgs":"-javaagent:/x/norvane-agent.jar"}})");
    fs::create_directories(roaming / ".minecraft" / "versions" / "1.8.9-forge11.15");
    write_text(roaming / ".minecraft" / "mods" / "norvane-1.0.0-forge.jar", "x");
    // Any folder named like .minecraft with a mods folder counts as a game folder. Its a.jar is
    // counted as another mod.
    write_text(roaming / ".minecraft-pvp" / "mods" / "a.jar", "x");
    fs::create_directories(roaming / "Badlion Client");
    // An empty database file makes OneClient count as installed, but nothing in it can show a
    // 1.8.9 profile.
    write_text(roaming / "Polyfrost" / "OneClient" / "user_data.db", "");
    // The unknown "extra" argument is accepted and ignored.
    auto status = invoke("status", {{"extra", 1}});
    ASSERT_TRUE(status);
    Json expected = Json::parse(R"({"lunarInstalled":true,"lunarEnabled":true,
        "lunarRunning":false,"forgeInstalled":true,"gameDirs":[
        {"path":"A","hasNorvane":true,"otherMods":0},{"path":"B","hasNorvane":false,"otherMods":1}],
        "badlionInstalled":true,"oneclientInstalled":true,"oneclientHas189":false,
        "oneclientEnabled":false,"oneclientRunning":false})");
    // The paths are filled in after parsing because they depend on the temporary roaming folder.
    expected["gameDirs"][0]["path"] = (roaming / ".minecraft").string();
    expected["gameDirs"][1]["path"] = (roaming / ".minecraft-pvp").string();
    EXPECT_EQ(dump_compact(*status), dump_compact(expected));
}

TEST_F(StatusTest, AFolderNameThatIsNotUtf8IsShownLossilyLinuxOnly) {
    // Windows names are UTF-16; the one kind UTF-8 cannot spell (a lone surrogate) wine cannot
    // create, so this runs where a stray byte in a name is possible.
    if (std::string_view(platform::os_name()) != "linux")
        GTEST_SKIP() << "no file name here is invalid UTF-8";
    // 0xFF can never appear in UTF-8, so this folder name cannot be encoded as it stands.
    fs::create_directories(roaming / ".minecraft-\xff");
    auto status = invoke("status");
    ASSERT_TRUE(status);
    ASSERT_EQ((*status)["gameDirs"].size(), 1u);
    // Looks for the UTF-8 replacement character right before the closing quote of the path, which
    // shows the bad byte was replaced rather than the answer being dropped.
    EXPECT_NE(dump_compact(*status).find(".minecraft-\xEF\xBF\xBD\""), std::string::npos)
        << "the byte is replaced, the answer still goes out";
}

TEST_F(StatusTest, WithoutAppDataNoGameFoldersAndNoBadlion) {
    write_text(roaming / ".minecraft" / "mods" / "norvane-1.0.0-forge.jar", "x");
    fs::create_directories(roaming / "Badlion Client");
    // Removing APPDATA removes the roaming folder that game folders and Badlion are found under,
    // so the mod jar and the Badlion folder laid out above go unseen and forgeInstalled is false.
    set_env("APPDATA", std::nullopt);
    auto status = invoke("status");
    ASSERT_TRUE(status);
    EXPECT_EQ((*status)["gameDirs"], Json::array());
    EXPECT_EQ((*status)["badlionInstalled"], false);
    EXPECT_EQ((*status)["forgeInstalled"], false);
}

TEST_F(StatusTest, BadlionFolderMustBeAFolder) {
    // A plain file with the folder's name does not count as Badlion being installed.
    write_text(roaming / "Badlion Client", "a file");
    EXPECT_EQ((*invoke("status"))["badlionInstalled"], false);
}

TEST_F(StatusTest, RunningLaunchersShowInTheStatus) {
    // The launcher's executable name as each system lists it.
#ifdef _WIN32
    const std::string name = "Lunar Client.exe";
#else
    const std::string name = "lunarclient";
#endif
    // A sleeper program copied under the launcher's name runs for 120 seconds. Waiting until the
    // process list shows the name keeps status from racing the start.
    test::SpawnedProcess launcher(test::sleeper_named(root / "bin", name), {"120"});
    ASSERT_TRUE(launcher.wait_until_named(name));
    auto status = invoke("status");
    ASSERT_TRUE(status);
    EXPECT_EQ((*status)["lunarRunning"], true);
    // client_running matches by target: only the Lunar launcher is running here, so Badlion
    // reports false.
    EXPECT_EQ((*invoke("client_running", {{"target", "lunar"}})), true);
    EXPECT_EQ((*invoke("client_running", {{"target", "badlion"}})), false);
}

TEST_F(StatusTest, ClientRunningRejectsAMissingOrMistypedTarget) {
    auto missing = invoke("client_running");
    ASSERT_FALSE(missing);
    // Both a missing target and a target that is not a string fail at prepare, with a message that
    // names the argument.
    EXPECT_NE(missing.error().find("target"), std::string::npos) << missing.error();
    auto mistyped = invoke("client_running", {{"target", 3}});
    ASSERT_FALSE(mistyped);
    EXPECT_NE(mistyped.error().find("target"), std::string::npos) << mistyped.error();
}

TEST_F(StatusTest, AgentInstallAnswersTheJvmArgumentQuotedWhenThePathHasASpace) {
    auto plain = invoke("agent_install");
    ASSERT_TRUE(plain) << plain.error();
    // Forward slashes on every system: the JVM argument's form.
    EXPECT_EQ(*plain, "-javaagent:" + (data() / "norvane-agent.jar").generic_string());

    // Moves the local app data folder under a path with a space, so the agent is installed in the
    // Norvane folder inside it.
    set_env("LOCALAPPDATA", (root / "Ann Lee" / "Local").string());
    auto spaced = invoke("agent_install");
    ASSERT_TRUE(spaced) << spaced.error();
    const auto spaced_agent = root / "Ann Lee" / "Local" / "Norvane" / "norvane-agent.jar";
    if (std::string(platform::os_name()) == "windows") {
        // The folder's short (8.3) form: no white space, so nothing to quote; the same file.
        const std::string answer = spaced->get<std::string>();
        ASSERT_TRUE(answer.starts_with("-javaagent:")) << answer;
        EXPECT_EQ(answer.find(' '), std::string::npos) << answer;
        EXPECT_TRUE(answer.ends_with("/norvane-agent.jar")) << answer;
        // substr(11) drops the 11 characters of "-javaagent:" and leaves the path, which must
        // point to the same file as the long path.
        EXPECT_TRUE(fs::equivalent(platform::path_from_utf8(answer.substr(11)), spaced_agent));
    } else {
        // Elsewhere the whole argument is quoted, leading "-javaagent:" included, because the path
        // has a space.
        EXPECT_EQ(*spaced, "\"-javaagent:" + spaced_agent.generic_string() + "\"");
    }

    fs::remove(resources / "norvane-agent.jar");
    auto missing = invoke("agent_install");
    ASSERT_FALSE(missing);
    // Without the app's agent in resources, the command fails, and its error message carries the
    // platform's missing-file message.
    EXPECT_EQ(missing.error(), "cannot install the agent: " + test::missing_file_text());
}

TEST_F(StatusTest, ForgeInstallThroughTheTable) {
    const auto old_jar = roaming / ".minecraft" / "mods" / "norvane-0.9.0-forge.jar";
    write_text(old_jar, "old");
    // Rejected before the body runs: the old jar is still there.
    auto rejected = invoke("forge_install");
    // gameDir is required, so prepare rejects the call before the body runs, and the old jar is
    // untouched.
    ASSERT_FALSE(rejected) << "gameDir is required";
    EXPECT_NE(rejected.error().find("gameDir"), std::string::npos) << rejected.error();
    EXPECT_EQ(test::read_text(old_jar), "old");

    auto answer = invoke("forge_install", {{"gameDir", (roaming / ".minecraft").string()}});
    ASSERT_TRUE(answer) << answer.error();
    const auto jar = roaming / ".minecraft" / "mods" / "norvane-1.0.0-forge.jar";
    // The answer names the new jar, whose name carries the app version, and the older versioned
    // jar is gone.
    EXPECT_EQ(*answer, "Installed: " + jar.string());
    EXPECT_FALSE(fs::exists(old_jar));
}

TEST_F(StatusTest, StartupAnswersTheNoticesAsObjects) {
    write_text(data() / "norvane-agent.jar", "agent v1");
    auto answer = invoke("startup");
    ASSERT_TRUE(answer);
    // An installed agent that differs from the app's is updated at startup, and the notice comes
    // back as an object with kind and target.
    EXPECT_EQ(dump_compact(*answer), R"([{"kind":"updated","target":"lunar"}])");
}

} // namespace
} // namespace norvane
