/*
 * Tests the platform layer on Linux against real processes. open_url must hand its target to the
 * opener found on PATH as one argument. spawn_detached processes must show in processes() with
 * their name, arguments and parent, and end_process_tree must stop a process and its children.
 * fake_program puts a recording script first on PATH, and wait_for polls for its record because
 * the opener can finish after open_url returns. The last tests check facts about the test process
 * itself and that env treats an empty variable as unset.
 */
#include "platform/platform.h"

#include <chrono>
#include <thread>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/support/temp_env.h"

using namespace norvane;
using norvane::test::read_text;
using norvane::test::write_text;

namespace {

class PlatformTest : public norvane::test::TempEnvTest {
  protected:
    // A fake program on PATH that records its arguments, one per line.
    std::filesystem::path fake_program(const std::string& name) {
        auto bin = root / "bin";
        auto record = root / (name + ".args");
        // The script writes to a .part file and then renames it, so the record appears only when
        // complete and wait_for never sees half of it.
        write_text(bin / name, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " +
                                   record.string() + ".part\nmv " + record.string() + ".part " +
                                   record.string() + "\n");
        ::chmod((bin / name).c_str(), 0755);
        // /usr/bin and /bin stay on PATH so the script's printf and mv still resolve.
        set_env("PATH", bin.string() + ":/usr/bin:/bin");
        return record;
    }
    // The loop waits at most 200 × 25 ms, or 5 s.
    static bool wait_for(const std::filesystem::path& file) {
        for (int i = 0; i < 200 && !std::filesystem::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        return std::filesystem::exists(file);
    }
};

TEST_F(PlatformTest, OpenUrlPassesTheTargetAsOneArgument) {
    auto record = fake_program("xdg-open");
    // The space, semicolon, $(...), & and quotes would split or run something if passed through a
    // shell; the record must hold the target as exactly one line.
    const std::string target = "https://example.test/a b;$(rm -rf x)&c=\"d\"";
    ASSERT_TRUE(platform::open_url(target).has_value());
    ASSERT_TRUE(wait_for(record));
    EXPECT_EQ(read_text(record), target + "\n");
}

TEST_F(PlatformTest, MissingOpenerIsReported) {
    // The folder is never created, so no opener is found and the error is the system text for
    // ENOENT.
    set_env("PATH", (root / "empty").string());
    auto done = platform::open_url("https://example.test/");
    ASSERT_FALSE(done.has_value());
    EXPECT_EQ(done.error(), "No such file or directory");
}

TEST_F(PlatformTest, ProcessSnapshotSeesASpawnedProcess) {
    auto pid = platform::spawn_detached("sleep", {"30", "2"});
    ASSERT_TRUE(pid.has_value()) << pid.error();
    bool seen = false;
    for (int i = 0; i < 100 && !seen; ++i) {
        for (const auto& p : platform::processes()) {
            // The process counts as seen only when pid, name and arguments all match. args has 3
            // entries because it includes the program name, so args[2] is "2".
            if (p.pid == *pid && p.name == "sleep" && p.args.size() == 3 && p.args[2] == "2")
                seen = true;
        }
        if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(seen);
    EXPECT_TRUE(platform::process_alive(*pid));
    ASSERT_TRUE(platform::end_process_tree(*pid, /*force=*/false).has_value());
    for (int i = 0; i < 100 && platform::process_alive(*pid); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(platform::process_alive(*pid));
}

TEST_F(PlatformTest, EndProcessTreeReachesDescendants) {
    // The shell starts one background and one foreground sleep, which gives it two children; the
    // loop waits until both appear in the snapshot.
    auto pid = platform::spawn_detached("sh", {"-c", "sleep 30 & sleep 30; wait"});
    ASSERT_TRUE(pid.has_value());
    std::vector<uint32_t> children;
    for (int i = 0; i < 100 && children.size() < 2; ++i) {
        children.clear();
        for (const auto& p : platform::processes())
            if (p.parent == *pid) children.push_back(p.pid);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(children.size(), 2u);
    ASSERT_TRUE(platform::end_process_tree(*pid, /*force=*/true).has_value());
    // Each child is checked as well, because ending only the shell would leave the sleeps running.
    for (auto child : children) {
        for (int i = 0; i < 100 && platform::process_alive(child); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(platform::process_alive(child));
    }
}

TEST(Platform, SelfFacts) {
    EXPECT_EQ(platform::current_pid(), static_cast<uint32_t>(::getpid()));
    EXPECT_EQ(platform::executable_path().filename(), "core_platform_test");
    EXPECT_STREQ(platform::os_name(), "linux");
}

TEST_F(PlatformTest, EmptyVariableCountsAsUnset) {
    // An empty value gives nullopt, as if the variable were not set at all.
    set_env("NORVANE_PROBE_VAR", "");
    EXPECT_FALSE(platform::env("NORVANE_PROBE_VAR").has_value());
    set_env("NORVANE_PROBE_VAR", "x");
    EXPECT_EQ(platform::env("NORVANE_PROBE_VAR"), "x");
}

} // namespace
