// Lunar's settings file as the player has it: shared with other writers, a link, private or
// read-only. The edit keeps all of that and leaves no file of its own behind.
#include <atomic>
#include <set>
#include <thread>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "core/json.h"
#include "setup/agent_files.h"
#include "setup/lunar.h"
#include "tests/support/temp_env.h"

using namespace norvane;
using norvane::test::read_text;
using norvane::test::write_text;
namespace fs = std::filesystem;

namespace {

// Returns the permission bits, special bits included, of the file a path resolves to, since stat
// follows links; returns 0 when stat fails.
unsigned mode_of(const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Every entry of a folder, so a test can see what an edit left behind.
std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code ec;
    // The error_code form makes a missing folder give an empty set instead of throwing.
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); ++it)
        names.insert(it->path().filename().string());
    return names;
}

// Each test gets an agent jar in its own resources folder. TearDown clears the app's resources
// folder so no later test picks it up.
class LunarFilesTest : public norvane::test::TempEnvTest {
  protected:
    void SetUp() override {
        TempEnvTest::SetUp();
        write_text(resources() / "norvane-agent.jar", "agent bytes v1");
        set_app_resources_folder(resources());
    }
    void TearDown() override {
        set_app_resources_folder(std::nullopt);
        TempEnvTest::TearDown();
    }
    fs::path resources() const { return root / "resources"; }
    fs::path settings() const { return home / ".lunarclient" / "settings" / "launcher.json"; }
    fs::path backups() const { return data() / "backups"; }
    // One lunar_enable in a process whose files are capped at 512 bytes: writes past that fail.
    std::string enable_capped() {
        // Ignoring SIGXFSZ makes a write past the cap fail with "File too large" instead of
        // killing the process. exec then runs lunar_toggler for a single round (argument 1) inside
        // that capped shell, and the test reads its printed output.
        const std::string line = "trap '' XFSZ; ulimit -f 1; exec " +
                                 norvane::test::built_program("lunar_toggler") + " " +
                                 resources().string() + " 1";
        return norvane::test::run_program("/bin/sh", {"-c", line}).out;
    }
};

// Three toggler processes run 16 rounds each while this thread keeps reading the file. Every read
// must give the whole file as valid JSON, which holds only if each edit appears in a single step.
TEST_F(LunarFilesTest, ConcurrentEnablesAndDisablesNeverTearTheFileOrFail) {
    write_text(settings(), R"({"settings": {"jvmArgs": "-Xmx2G"}})");
    std::atomic<int> running{3};
    std::vector<norvane::test::RunResult> results(3);
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i)
        threads.emplace_back([&, i] {
            results[i] = norvane::test::run_program(norvane::test::built_program("lunar_toggler"),
                                                    {resources().string(), "16"});
            --running;
        });
    int reads = 0, bad = 0;
    // The loop ends when all three threads have counted running down after their toggler returned.
    while (running > 0) {
        auto text = read_file(settings());
        ++reads;
        if (!text || !parse_json_strict(*text)) ++bad;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    for (auto& t : threads)
        t.join();
    for (const auto& r : results)
        EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(bad, 0) << "of " << reads << " reads";
    // Every toggler ends on a disable.
    auto doc = parse_json_strict(read_text(settings()));
    ASSERT_TRUE(doc);
    EXPECT_EQ((*doc)["settings"]["jvmArgs"], "-Xmx2G");
    // No temporary or backup file may remain next to launcher.json.
    for (const auto& name : names_in(settings().parent_path()))
        EXPECT_EQ(name, "launcher.json") << "left in Lunar's folder";
}

// Each mode, from owner-only to readable by all, must survive both an enable and a disable.
TEST_F(LunarFilesTest, PermissionBitsAreKept) {
    for (unsigned mode : {0600u, 0640u, 0644u}) {
        write_text(settings(), R"({"settings": {}})");
        ASSERT_EQ(::chmod(settings().c_str(), mode), 0);
        ASSERT_TRUE(lunar_enable().has_value());
        EXPECT_EQ(mode_of(settings()), mode) << std::oct << mode;
        ASSERT_TRUE(lunar_disable().has_value());
        EXPECT_EQ(mode_of(settings()), mode) << std::oct << mode;
    }
}

// The edit goes through the link. The link stays a link, the target gets the new jvmArgs, and no
// temporary file is left beside the target.
TEST_F(LunarFilesTest, ALinkedSettingsFileIsEditedWhereItPoints) {
    const fs::path real = home / "synced" / "launcher.json";
    write_text(real, R"({"settings": {"jvmArgs": "-Xmx1G"}})");
    fs::create_directories(settings().parent_path());
    fs::create_symlink(real, settings());
    ASSERT_TRUE(lunar_enable().has_value());
    ASSERT_TRUE(fs::is_symlink(settings())) << "the link stays a link";
    auto doc = parse_json_strict(read_text(real));
    ASSERT_TRUE(doc);
    EXPECT_EQ((*doc)["settings"]["jvmArgs"],
              "-Xmx1G -javaagent:" + (data() / "norvane-agent.jar").string());
    EXPECT_EQ(names_in(real.parent_path()), std::set<std::string>{"launcher.json"});
}

// A 0444 file is refused before anything happens: text and mode stay, and no backup is made.
TEST_F(LunarFilesTest, AReadOnlySettingsFileIsRefusedAndKept) {
    const std::string original = R"({"settings": {"jvmArgs": "-Xmx1G"}})";
    write_text(settings(), original);
    ASSERT_EQ(::chmod(settings().c_str(), 0444), 0);
    auto r = lunar_enable();
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), "Lunar's settings file is read-only, so nothing was changed: allow "
                         "changes to it, then try again");
    EXPECT_EQ(read_text(settings()), original);
    EXPECT_EQ(mode_of(settings()), 0444u);
    EXPECT_TRUE(names_in(backups()).empty()) << "no backup of an edit that did not happen";
}

// In the first half, a 4096-byte agent cannot be copied under the 512-byte cap, so enable stops at
// installing the agent and removes its temporary copy. In the second half, the 420-byte value
// keeps the original under the cap, while the rewritten settings go over it.
TEST_F(LunarFilesTest, FailedWritesLeaveNoFileBehind) {
    // The agent copy fails part way: its temporary copy goes.
    write_text(resources() / "norvane-agent.jar", std::string(4096, 'a'));
    write_text(settings(), R"({"settings": {}})");
    EXPECT_TRUE(enable_capped().starts_with("round 0: cannot install the agent: "));
    EXPECT_EQ(names_in(data()).count("norvane-agent.norvane-tmp"), 0u);

    // The settings' temporary file fails part way: the backup (smaller) is made, nothing else.
    write_text(resources() / "norvane-agent.jar", "agent");
    const std::string original = R"({"settings": {"jvmArgs": ")" + std::string(420, 'x') + "\"}}";
    write_text(settings(), original);
    EXPECT_EQ(enable_capped(), "round 0: cannot write Lunar's settings: File too large\n");
    EXPECT_EQ(read_text(settings()), original);
    EXPECT_EQ(names_in(settings().parent_path()), std::set<std::string>{"launcher.json"});
}

// A half-written .tmp left in the backups folder is removed by the next successful edit.
TEST_F(LunarFilesTest, AKilledBackupsLeftoverIsCleanedByTheNextEdit) {
    write_text(backups() / "lunar-launcher-5.json.tmp", "{\"sett");
    write_text(settings(), R"({"settings": {}})");
    ASSERT_TRUE(lunar_enable().has_value());
    for (const auto& name : names_in(backups()))
        EXPECT_FALSE(name.ends_with(".tmp")) << name;
}

} // namespace
