/*
 * Checks LogFollower, which each poll reports as a Step: found, new_file, head_lines for what the
 * file held when first seen, lines for newly finished lines, and more when unread bytes remain.
 * The fixture gives each test a fresh logs folder without the log, and append writes raw bytes, so
 * a line can arrive in pieces. The tests cover a file already present or appearing later, a
 * restart by replacing or cutting back the file, bad bytes and overlong lines, reading in
 * byte-bounded steps, and a folder at the log's path.
 */
#include "overlay/log_follower.h"

#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/temp_env.h"

using namespace norvane;
using norvane::test::write_text;
namespace fs = std::filesystem;

namespace {

class LogFollowerTest : public norvane::test::TempEnvTest {
  protected:
    // Only the folder is made; tests that need the log write it themselves, and
    // AMissingFileIsReadWholeOnceItAppears relies on it being absent.
    void SetUp() override {
        TempEnvTest::SetUp();
        log = root / "logs" / "latest.log";
        fs::create_directories(log.parent_path());
    }
    // Appends in binary without adding a newline, so tests control exactly where lines end.
    void append(const std::string& text) {
        std::ofstream out(log, std::ios::binary | std::ios::app);
        out << text;
    }
    // Polls until nothing more is waiting; every line read in order.
    std::vector<std::string> drain(LogFollower& follower) {
        // Keeps polling while step.more is set, collecting the lines of each step in order.
        std::vector<std::string> lines;
        LogFollower::Step step;
        do {
            step = follower.poll();
            lines.insert(lines.end(), step.lines.begin(), step.lines.end());
        } while (step.more);
        return lines;
    }
    fs::path log;
};

using Lines = std::vector<std::string>;

// An existing file is reported as head_lines, with the "\r\n" endings removed, and is not returned
// as new lines.
TEST_F(LogFollowerTest, StartsAtTheEndKeepsTheHeadAndJoinsLinesWrittenInPieces) {
    write_text(log, "[1] Setting user: Me\r\n[2] old game\n");
    LogFollower follower(log);
    auto first = follower.poll();
    EXPECT_TRUE(first.found);
    EXPECT_TRUE(first.new_file);
    EXPECT_EQ(first.head_lines, (Lines{"[1] Setting user: Me", "[2] old game"}));
    EXPECT_TRUE(first.lines.empty()) << "old games are never replayed";

    append("[3] half");
    // "[3] half" has no newline yet, so it is held back and returns nothing.
    EXPECT_TRUE(follower.poll().lines.empty());
    append(" a line\r\n[4] next\n[5] un");
    auto step = follower.poll();
    EXPECT_FALSE(step.new_file);
    EXPECT_TRUE(step.head_lines.empty());
    EXPECT_EQ(step.lines, (Lines{"[3] half a line", "[4] next"}));
    append("finished\n");
    EXPECT_EQ(follower.poll().lines, (Lines{"[5] unfinished"}));
}

// While the file is missing, found is false; once it appears, its lines come as new lines from its
// first byte, not as head_lines.
TEST_F(LogFollowerTest, AMissingFileIsReadWholeOnceItAppears) {
    LogFollower follower(log);
    EXPECT_FALSE(follower.poll().found);
    write_text(log, "[1] first\n[2] second\n");
    auto step = follower.poll();
    EXPECT_TRUE(step.found);
    EXPECT_TRUE(step.new_file);
    EXPECT_EQ(step.lines, (Lines{"[1] first", "[2] second"}));
}

// The game restarting: the log replaced by a new file, or cut back and written again.
struct RestartCase {
    const char* label;
    // When true, a fresh file is renamed over the log; when false, the log is truncated and
    // rewritten in the same file.
    bool replace; // rename a new file over the log; else truncate it in place
    std::string next;
};

class LogRestartTest : public LogFollowerTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(LogRestartTest, ReadsTheNewLogFromItsStart) {
    write_text(log, "[10:00:00] [main/INFO]: Setting user: Me\n");
    LogFollower follower(log);
    follower.poll();
    append("[10:00:05] [main/INFO]: game one, a long line that makes the old file bigger\n");
    // The first poll only took the head, so just the appended line comes back.
    EXPECT_EQ(follower.poll().lines.size(), 1u);

    const auto& c = GetParam();
    if (c.replace) {
        write_text(root / "next.log", c.next);
        fs::rename(root / "next.log", log);
    } else {
        std::ofstream(log, std::ios::binary | std::ios::trunc) << c.next;
    }
    auto step = follower.poll();
    EXPECT_TRUE(step.new_file);
    ASSERT_FALSE(step.lines.empty());
    EXPECT_EQ(step.lines.front(), "[11:00:00] [main/INFO]: Setting user: Me");
    // The longer next file is 41 + 312 = 353 bytes, over 100, so it yields its two lines; the
    // shorter ones yield one.
    EXPECT_EQ(step.lines.size(), c.next.size() > 100 ? 2u : 1u);
    append("[11:00:01] x\n");
    EXPECT_EQ(follower.poll().lines, (Lines{"[11:00:01] x"}));
}

INSTANTIATE_TEST_SUITE_P(
    Restarts, LogRestartTest,
    ::testing::Values(RestartCase{"replaced", true, "[11:00:00] [main/INFO]: Setting user: Me\n"},
                      RestartCase{"truncated", false, "[11:00:00] [main/INFO]: Setting user: Me\n"},
                      // Longer than what was read before: only its first bytes tell it apart.
                      RestartCase{"replaced_by_a_longer_file", true,
                                  "[11:00:00] [main/INFO]: Setting user: Me\n[11:00:00] " +
                                      std::string(300, 'x') + "\n"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(LogFollowerTest, GarbageAndOverlongLinesNeverStopTheLinesAfterThem) {
    write_text(log, "");
    LogFollower follower(log);
    follower.poll();
    // The string is built with an explicit length of 11 so the NUL byte stays; the 200,000-byte
    // line that follows must not appear in the output, but "[ok] after" still must.
    append(std::string("\xFF\xFE\x00garbage\n", 11) + std::string(200'000, 'z') + "\n[ok] after\n");
    EXPECT_EQ(drain(follower), (Lines{std::string("\xFF\xFE\x00garbage", 10), "[ok] after"}));
}

// 65,536 lines of 1,024 bytes each make 64 MiB, and the first poll must return without reading any
// of it.
TEST_F(LogFollowerTest, AHugeLogAndABurstAreReadInBoundedSteps) {
    {
        // 64 MB already written: following begins without reading it.
        std::ofstream out(log, std::ios::binary);
        const std::string line = std::string(1023, 'o') + "\n";
        for (int i = 0; i < 64 * 1024; ++i)
            out << line;
    }
    constexpr size_t step_bytes = 64 << 10;
    LogFollower follower(log, step_bytes);
    auto first = follower.poll();
    EXPECT_TRUE(first.found);
    EXPECT_TRUE(first.lines.empty());
    EXPECT_FALSE(first.more);

    std::string burst;
    for (int i = 0; i < 20'000; ++i)
        burst += "[12:00:00] [Client thread/INFO]: [CHAT] line " + std::to_string(i) + "\n";
    append(burst);
    size_t steps = 0;
    Lines lines;
    LogFollower::Step step;
    do {
        step = follower.poll();
        ++steps;
        size_t bytes = 0;
        for (const auto& l : step.lines)
            bytes += l.size() + 1;
        // What a step reads is bounded; a line it finishes began in the step before.
        EXPECT_LE(bytes, step_bytes + 64);
        lines.insert(lines.end(), step.lines.begin(), step.lines.end());
    } while (step.more);
    ASSERT_EQ(lines.size(), 20'000u);
    EXPECT_EQ(lines.back(), "[12:00:00] [Client thread/INFO]: [CHAT] line 19999");
    EXPECT_GE(steps, burst.size() / step_bytes);
}

// A directory at the log's path reports found as false rather than being read.
TEST_F(LogFollowerTest, AFolderInThePlaceOfTheLogIsNotFound) {
    fs::create_directories(log);
    LogFollower follower(log);
    EXPECT_FALSE(follower.poll().found);
}

} // namespace
