// The real agent and mod jars in a real JVM: the health files they write are what the upkeep
// and the setup test read.
#include <sodium.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/identity.h"
#include "platform/platform.h"
#include "setup/agent_files.h"
#include "setup/health.h"
#include "setup/upkeep.h"
#include "tests/setup/helpers.h"
#include "tests/support/temp_env.h"

namespace norvane {
namespace {

namespace fs = std::filesystem;
using test::read_text;
using test::run_program;
using test::write_text;

// Reads the whole file and returns its SHA-256 as 64 lowercase hex characters, high nibble first,
// so byte 0xa7 becomes "a7"; it relies on sodium_init, which SetUp calls, and is compared with the
// jar digest the health files record.
std::string sha256_hex(const fs::path& file) {
    const std::string bytes = read_text(file);
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char b : digest) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

// Runs the real built jars under java against a small Sleeper class; each test gets fresh
// temporary folders from TempEnvTest, and every test skips when no JVM is found.
class AgentJarTest : public test::TempEnvTest {
  protected:
    // The game stand-in is compiled once for all the starts of this suite.
    static void SetUpTestSuite() {
        // The process id keeps the compiled classes of separate test processes apart; the folder
        // is created even when no JVM is found.
        classes = fs::temp_directory_path() / ("norvane-sleeper-" + std::to_string(::getpid()));
        fs::create_directories(classes);
        if (test::no_jvm_here()) return;
        // javac writes Sleeper.class into classes; if that fails, SetUp's check for the class then
        // fails each test.
        const auto built = run_program("javac", {"-d", classes.string(), sleeper_source()});
        ASSERT_EQ(built.status, 0) << built.err;
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing during teardown.
        fs::remove_all(classes, ec);
    }

    void SetUp() override {
        TempEnvTest::SetUp();
        if (test::no_jvm_here()) GTEST_SKIP() << "no JVM on this system";
        ASSERT_TRUE(fs::is_regular_file(classes / "Sleeper.class"));
        // sodium_init returns 0 or 1 once the library is ready and -1 on failure; sha256_hex
        // depends on it.
        ASSERT_GE(sodium_init(), 0);
        // The jars come from the build tree, and the messages name the build targets to run when a
        // jar is missing.
        resources = fs::path(NORVANE_BUILD_DIR) / "resources";
        ASSERT_TRUE(fs::is_regular_file(resources / agent_jar_name)) << "build norvane_agent_jar";
        ASSERT_TRUE(fs::is_regular_file(resources / mod_jar_name)) << "build norvane_forge_jar";
        // Points install_agent and the other app-copy lookups at these real jars; TearDown clears
        // the override.
        set_app_resources_folder(resources);
    }
    void TearDown() override {
        set_app_resources_folder(std::nullopt);
        TempEnvTest::TearDown();
    }

    // Runs the tiny game class with a jar loaded as an agent; extra words land on its command
    // line. With wait_healthy the game stays up until its health file says healthy.
    test::RunResult play(const fs::path& jar, const std::vector<std::string>& words,
                         const char* health_file = nullptr, const char* healthy_seconds = "3600") {
        // Order matters to java: options and -javaagent come before the main class, and everything
        // after Sleeper becomes Sleeper's own arguments.
        std::vector<std::string> args{"-Dnorvane.healthySeconds=" + std::string(healthy_seconds),
                                      "-javaagent:" + jar.string(), "-cp", classes.string(),
                                      "Sleeper"};
        // Sleeper's first argument is 60000 when a health file is given and 0 otherwise; the
        // health file's path in data() follows only in the first case.
        args.push_back(health_file ? "60000" : "0");
        if (health_file) args.push_back((data() / health_file).string());
        for (const auto& w : words)
            args.push_back(w);
        return run_program("java", args);
    }
    static std::string sleeper_source() {
        return std::string(NORVANE_SOURCE_DIR) + "/tests/setup/probes/Sleeper.java";
    }
    fs::path resources;
    static inline fs::path classes;
};

TEST_F(AgentJarTest, AgentInOneClientWritesTheFabricHealthFileWithItsOwnDigest) {
    auto installed = install_agent(agent_install_failed);
    ASSERT_TRUE(installed) << installed.error();
    // The --gameDir value decides which health file the agent writes; this path leads to
    // health-fabric.json and no health-lunar.json.
    const auto run = play(*installed, {"--gameDir", "/x/Polyfrost/OneClient/instances/a"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::exists(data() / "health-lunar.json"));
    auto health = read_health(data() / "health-fabric.json");
    ASSERT_TRUE(health) << read_text(data() / "health-fabric.json");
    EXPECT_EQ(health->version, app_version);
    EXPECT_EQ(health->starts, 1u);
    // healthySeconds is 3600 and the run ends at once, so the first start is not yet healthy.
    EXPECT_FALSE(health->healthy);
    EXPECT_EQ(health->jar, sha256_hex(resources / agent_jar_name));
    // No .tmp sibling of the health file may remain after the write.
    EXPECT_FALSE(fs::exists(data() / "health-fabric.json.tmp"));
}

TEST_F(AgentJarTest, AgentInLunarCountsStartsAndBecomesHealthy) {
    const auto agent = resources / agent_jar_name;
    // Two short starts each add one to starts without reaching healthy.
    ASSERT_EQ(play(agent, {"--gameDir", home.string() + "/.lunarclient/offline"}).status, 0);
    ASSERT_EQ(play(agent, {"--gameDir", home.string() + "/.lunarclient/offline"}).status, 0);
    auto twice = read_health(data() / "health-lunar.json");
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->starts, 2u);
    EXPECT_FALSE(twice->healthy);
    EXPECT_FALSE(fs::exists(data() / "health-fabric.json"));

    // The third start stays up past the (shortened) healthy delay.
    const auto run = play(agent, {".lunarclient"}, "health-lunar.json", "0");
    ASSERT_EQ(run.status, 0) << run.err;
    auto healthy = read_health(data() / "health-lunar.json");
    ASSERT_TRUE(healthy);
    EXPECT_EQ(healthy->starts, 3u);
    EXPECT_TRUE(healthy->healthy);
    EXPECT_EQ(healthy->jar, sha256_hex(agent));
}

TEST_F(AgentJarTest, ANewVersionStartsCountingAfresh) {
    // A file from version 0.9.0 with seven starts and healthy set is not carried over: a different
    // version restarts the count at 1 and clears healthy.
    write_text(data() / "health-lunar.json",
               R"({"version": "0.9.0", "starts": 7, "healthy": true, "jar": "00"})");
    ASSERT_EQ(play(resources / agent_jar_name, {".lunarclient"}).status, 0);
    auto health = read_health(data() / "health-lunar.json");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->version, app_version);
    EXPECT_EQ(health->starts, 1u);
    EXPECT_FALSE(health->healthy);
}

TEST_F(AgentJarTest, ADamagedHealthFileIsWrittenAfresh) {
    write_text(data() / "health-lunar.json", R"({"version": "1.0\uZZZZ", "starts": 5})");
    ASSERT_EQ(play(resources / agent_jar_name, {".lunarclient"}).status, 0);
    auto health = read_health(data() / "health-lunar.json");
    ASSERT_TRUE(health) << read_text(data() / "health-lunar.json");
    EXPECT_EQ(health->version, app_version);
    EXPECT_EQ(health->starts, 1u);
    EXPECT_EQ(health->jar, sha256_hex(resources / agent_jar_name));
}

TEST_F(AgentJarTest, ModWritesTheForgeHealthFileWithTheModsDigest) {
    // With the mod jar and the word fml, health-forge.json holds the mod jar's own digest.
    ASSERT_EQ(play(resources / mod_jar_name, {"fml"}).status, 0);
    auto health = read_health(data() / "health-forge.json");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->version, app_version);
    EXPECT_EQ(health->jar, sha256_hex(resources / mod_jar_name));
    EXPECT_FALSE(fs::exists(data() / "health-lunar.json"));
}

TEST_F(AgentJarTest, AgentThatNeverGetsHealthyIsRolledBackAfterTwoStarts) {
    // An older agent was installed and kept as the previous copy by an earlier update.
    write_text(data() / "previous" / "norvane-agent.jar", "agent 0.9.0");
    ASSERT_TRUE(install_agent(agent_install_failed));
    // Two starts that end before the healthy delay leave health-lunar.json unhealthy after two
    // starts, which copy_upkeep treats as an update to roll back.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(play(data() / "norvane-agent.jar", {".lunarclient"}).status, 0);

    const UpkeepResult result = copy_upkeep();
    // Upkeep reports one rolledBack notice for lunar, puts the kept 0.9.0 agent back, and app.json
    // then holds 1.0.0 under lunar; a second upkeep neither notifies nor changes the jar.
    EXPECT_EQ(result.notices, (std::vector<Notice>{{"rolledBack", "lunar"}}));
    EXPECT_EQ(read_text(data() / "norvane-agent.jar"), "agent 0.9.0");
    EXPECT_NE(read_text(data() / "app.json").find(R"("lunar": "1.0.0")"), std::string::npos);
    EXPECT_TRUE(copy_upkeep().notices.empty()) << "the next start leaves it alone";
    EXPECT_EQ(read_text(data() / "norvane-agent.jar"), "agent 0.9.0");
}

TEST_F(AgentJarTest, DataFolderOutsideTheEnvironmentIsLeftAlone) {
    // Without LOCALAPPDATA the agent falls back to XDG_DATA_HOME, as the Linux app does.
    set_env("LOCALAPPDATA", std::nullopt);
    // The health file must land under XDG_DATA_HOME/Norvane.
    set_env("XDG_DATA_HOME", (root / "xdg").string());
    ASSERT_EQ(play(resources / agent_jar_name, {}).status, 0);
    EXPECT_TRUE(fs::is_regular_file(root / "xdg" / "Norvane" / "health-fabric.json"));
}

} // namespace
} // namespace norvane
