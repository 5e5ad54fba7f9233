/*
 * Tests the crash report. The helper program crash_probe fails in the way its mode argument names
 * and must exit with 101, print nothing and leave a five-line report at crash/last.txt in the data
 * folder. That report holds the version, system, thread name, source location and error text, in
 * that order. lines() splits the report on line feeds and flags a last line that lacks one.
 * build_crash_report is also called directly to check how the user's folders and name are replaced
 * in the text.
 */
#include "core/crash.h"

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "tests/support/temp_env.h"

using namespace norvane;
using norvane::test::read_text;
using norvane::test::run_program;

namespace {

class CrashTest : public norvane::test::TempEnvTest {
  protected:
    std::filesystem::path report() const { return data() / "crash" / "last.txt"; }
    // Characters after the final line feed are not returned, but the check at the end marks the
    // test failed.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::string text = read_text(report()), line;
        for (char c : text) {
            if (c == '\n') {
                out.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
        EXPECT_TRUE(line.empty()) << "every line ends with a line feed";
        return out;
    }
};

struct ProbeCase {
    const char* mode;
    const char* thread;
    const char* where_prefix;
    const char* error;
};

class CrashProbe : public CrashTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(CrashProbe, WritesFiveLinesAndExits101) {
    const auto& c = GetParam();
    auto r = run_program(norvane::test::built_program("crash_probe"), {c.mode});
    EXPECT_EQ(r.status, 101);
    EXPECT_EQ(r.out + r.err, "") << "nothing is printed";
    auto l = lines();
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[0], "Norvane app 1.0.0");
    // The expected architecture is fixed as x86_64, so this line holds only on such builds.
    EXPECT_EQ(l[1], std::string("System: ") + platform::os_name() + " x86_64");
    EXPECT_EQ(l[2], std::string("Thread: ") + c.thread);
    EXPECT_TRUE(l[3].starts_with(std::string("Where: ") + c.where_prefix)) << l[3];
    EXPECT_EQ(l[4], std::string("Error: ") + c.error);
}

// A file:line location appears only for the probe's own failure call and for the thread modes;
// thrown exceptions and signals give "unknown". A thrown int, not being an exception with a
// message, reports the error "unknown", and a bad address and a stack overflow both show as SEGV.
INSTANTIATE_TEST_SUITE_P(
    Modes, CrashProbe,
    ::testing::Values(
        ProbeCase{"fatal", "main", "tests/core/probes/crash_probe.cpp:", "probe failure"},
        ProbeCase{"throw-main", "main", "unknown", "thrown on main"},
        ProbeCase{"throw-int", "main", "unknown", "unknown"},
        ProbeCase{"signal", "main", "unknown", "fatal signal SEGV"},
        ProbeCase{"bad-address", "main", "unknown", "fatal signal SEGV"},
        // Every thread the app starts can report a fault, a stack overflow included.
        ProbeCase{"bad-address-thread", "overlay-stats", "unknown", "fatal signal SEGV"},
        ProbeCase{"overflow-thread", "overlay-log", "unknown", "fatal signal SEGV"},
        ProbeCase{"overflow-pool", "worker-1", "unknown", "fatal signal SEGV"},
        ProbeCase{"named-thread", "show-later", "tests/core/probes/", "from a thread"},
        ProbeCase{"unnamed-thread", "unnamed", "tests/core/probes/", "from a thread"}),
    [](const auto& info) {
        // Test names allow only letters, digits and underscores, so each hyphen in the mode
        // becomes an underscore.
        std::string n = info.param.mode;
        std::replace(n.begin(), n.end(), '-', '_');
        return n;
    });

TEST_F(CrashTest, PoolThreadIsNamed) {
    run_program(norvane::test::built_program("crash_probe"), {"throw-pool"});
    auto l = lines();
    ASSERT_EQ(l.size(), 5u);
    // Either pool worker may pick up the task, so both names are accepted.
    EXPECT_TRUE(l[2] == "Thread: worker-1" || l[2] == "Thread: worker-2") << l[2];
    EXPECT_EQ(l[4], "Error: thrown in a task");
}

// Twenty rounds because the race may not show every time; removing the folder first means the
// report found belongs to this round. Exactly five lines with one of the two errors shows the
// reports were not interleaved.
TEST_F(CrashTest, TwoThreadsFailingAtOnceLeaveOneWholeReport) {
    for (int round = 0; round < 20; ++round) {
        std::filesystem::remove_all(data() / "crash");
        auto r = run_program(norvane::test::built_program("crash_probe"), {"two-threads"});
        EXPECT_EQ(r.status, 101);
        ASSERT_TRUE(std::filesystem::exists(report())) << "round " << round << ": no report";
        auto l = lines();
        ASSERT_EQ(l.size(), 5u) << "round " << round;
        EXPECT_TRUE(l[4] == "Error: first of two" || l[4] == "Error: second of two") << l[4];
    }
}

// 3400 is the length of the whole report file, not just the message.
TEST_F(CrashTest, LongMessageIsCutTo3400Characters) {
    run_program(norvane::test::built_program("crash_probe"), {"long"});
    EXPECT_EQ(read_text(report()).size(), 3400u);
    // Characters, not bytes: a multi-byte message is cut on a character boundary.
    std::string wide;
    // 4000 two-byte characters make 8000 bytes, so a byte count would give 6800 at the cut and
    // only a character count gives 3400.
    for (int i = 0; i < 4000; ++i)
        wide += "é";
    run_program(norvane::test::built_program("crash_probe"), {"message", wide});
    const auto text = read_text(report());
    size_t chars = 0;
    for (unsigned char ch : text)
        chars += (ch & 0xC0) != 0x80;
    EXPECT_EQ(chars, 3400u);
}

TEST_F(CrashTest, NoDataFolderStillExits101) {
    // With LOCALAPPDATA unset the exit status is still 101 and no data folder is created in its
    // place.
    set_env("LOCALAPPDATA", std::nullopt);
    auto r = run_program(norvane::test::built_program("crash_probe"), {"fatal"});
    EXPECT_EQ(r.status, 101);
    EXPECT_FALSE(std::filesystem::exists(root / "Local" / "Norvane"));
}

// The Local path gives %LOCALAPPDATA% rather than %USERPROFILE%\AppData\Local, in both backslash
// and forward-slash form, and the user name standing alone becomes <user>.
TEST_F(CrashTest, AnonymisesPathsInBothSlashForms) {
    set_env("LOCALAPPDATA", "C:\\Users\\Ann\\AppData\\Local");
    set_env("APPDATA", "C:\\Users\\Ann\\AppData\\Roaming");
    set_env("USERPROFILE", "C:\\Users\\Ann");
    set_env("USERNAME", "Ann");
    const auto text = build_crash_report(
        "1.0.0", "main", "unknown",
        "C:\\Users\\Ann\\AppData\\Local\\Norvane\\keys.json and C:/Users/Ann/AppData/Local/x "
        "and C:\\Users\\Ann\\Desktop by Ann");
    EXPECT_NE(text.find("%LOCALAPPDATA%\\Norvane\\keys.json"), std::string::npos) << text;
    EXPECT_NE(text.find("and %LOCALAPPDATA%/x"), std::string::npos) << text;
    EXPECT_NE(text.find("%USERPROFILE%\\Desktop by <user>"), std::string::npos) << text;
}

// A two-character user name is left in the text as it is, so no <user> appears.
TEST_F(CrashTest, ShortValuesAreNotSubstituted) {
    set_env("USERNAME", "Al");
    const auto text = build_crash_report("1.0.0", "main", "unknown", "Al was here");
    EXPECT_NE(text.find("Error: Al was here"), std::string::npos);
    EXPECT_EQ(text.find("<user>"), std::string::npos);
}

} // namespace
