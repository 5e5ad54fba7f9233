// Arguments reach a started program exactly as given, whatever characters they hold.
#include "tests/platform/platform_fixture.h"

#include "platform/app_install.h"
#ifdef _WIN32
#include "platform/windows/quiet_spawn.windows.h"
#endif

using namespace norvane;
using norvane::test::PlatformProcessTest;

namespace {

struct ArgCase {
    const char* label;
    std::vector<std::string> args;
};

void PrintTo(const ArgCase& c, std::ostream* os) {
    *os << c.label;
}

class SpawnArgs : public PlatformProcessTest, public ::testing::WithParamInterface<ArgCase> {};

// Splits at each NUL. Every field is expected to end with one, as the args probe writes them, so
// empty fields survive and any text after the last NUL is dropped. For example, "a\0\0b\0" gives
// {"a", "", "b"}.
std::vector<std::string> split_fields(const std::string& bytes) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
        out.push_back(bytes.substr(start, end - start));
    return out;
}

TEST_P(SpawnArgs, RoundTripWhenWaitedFor) {
    std::vector<std::string> args = {"args", file("out")};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    auto status = platform::run_and_wait(probe(), args);
    ASSERT_TRUE(status.has_value()) << status.error();
    EXPECT_EQ(*status, 0);
    // Because the probe NUL-terminates each value, splitting its file recovers the exact list,
    // empty strings included.
    EXPECT_EQ(split_fields(read(file("out"))), GetParam().args);
}

TEST_P(SpawnArgs, RoundTripWhenDetached) {
    std::vector<std::string> args = {"args", file("out")};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    // start_probe returns without waiting. publish renames a finished file into place, so once the
    // file exists its contents are complete.
    start_probe(args);
    ASSERT_TRUE(wait_for_file("out"));
    EXPECT_EQ(split_fields(read(file("out"))), GetParam().args);
}

// The cases cover command-line quoting: spaces, embedded quotes, backslashes before quotes and at
// the end, empty arguments, control characters, non-ASCII text, and shell syntax that must arrive
// unexpanded.
INSTANTIATE_TEST_SUITE_P(
    Quoting, SpawnArgs,
    ::testing::Values(ArgCase{"plain", {"a", "b"}},
                      ArgCase{"space", {"two words", " lead", "trail "}},
                      ArgCase{"quote", {"say \"hi\"", "\"", "a\"b"}},
                      ArgCase{"backslash", {"C:\\dir\\", "a\\\\", "\\", "a\\\"b", "\\\\\""}},
                      ArgCase{"empty", {"", "x", ""}}, ArgCase{"tab_newline", {"a\tb", "c\nd"}},
                      ArgCase{"non_ascii",
                              {"Jörg", "李", "C:\\Users\\Jörg\\AppData\\Roaming\\.minecraft"}},
                      ArgCase{"shell_text", {"$(x)", "a&b|c", "%PATH%", "^", "<>"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(PlatformProcessTest, ExitStatusComesBack) {
    // The probe exits 2 for a mode it does not know.
    auto status = platform::run_and_wait(probe(), {"unknown", file("x")});
    ASSERT_TRUE(status.has_value()) << status.error();
    EXPECT_EQ(*status, 2);
}

TEST_F(PlatformProcessTest, MissingProgramIsReportedNotStarted) {
    const std::string missing = file("no-such-program");
    auto waited = platform::run_and_wait(missing, {});
    ASSERT_FALSE(waited.has_value());
    EXPECT_FALSE(waited.error().empty());
    auto detached = platform::spawn_detached(missing, {});
    ASSERT_FALSE(detached.has_value());
    // Both ways of starting a program must report a missing program with the same error text.
    EXPECT_EQ(detached.error(), waited.error());
}

// Explorer reads its command line by rules of its own: it splits an unquoted folder at commas,
// so the folder is always quoted, and without the trailing backslash that would escape the quote.
TEST(OpenFolder, ExplorerGetsTheFolderQuotedWindowsOnly) {
#ifndef _WIN32
    GTEST_SKIP() << "explorer is Windows' own";
#else
    struct Case {
        const wchar_t* folder;
        const wchar_t* argument;
    };
    // A trailing backslash is dropped before quoting, except for the bare root "C:\", which keeps
    // it inside the quotes.
    const Case cases[] = {
        {L"C:\\data", L"\"C:\\data\""},
        {L"C:\\saves,old", L"\"C:\\saves,old\""},
        {L"C:\\a;b=c", L"\"C:\\a;b=c\""},
        {L"C:\\Users\\John Smith\\J\u00f6rg", L"\"C:\\Users\\John Smith\\J\u00f6rg\""},
        {L"C:\\data\\", L"\"C:\\data\""},
        {L"C:\\", L"\"C:\\\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::explorer_command_line("C:\\Windows\\explorer.exe", c.folder),
                  std::wstring(L"C:\\Windows\\explorer.exe ") + c.argument);
#endif
}

} // namespace
