// A C++ exception inside one of our COM callbacks (the WebView2 runtime's handlers) leaves the
// crash report and exit status 101, even where the runtime's side would swallow it.
#include <gtest/gtest.h>

#include "core/crash.h"
#include "tests/support/temp_env.h"

namespace {

using norvane::test::built_program;
using norvane::test::read_text;
using norvane::test::run_program;

class ComCallbackTest : public norvane::test::TempEnvTest {};

TEST_F(ComCallbackTest, AnExceptionInACallbackIsReported) {
    struct Case {
        const char* mode;
        int status;
        const char* report; // empty: no report
    };
    const Case cases[] = {
        {"answer", 0, ""},
        {"throw", norvane::crash_exit_status,
         "Norvane app 1.0.0\nSystem: windows x86_64\nThread: main\nWhere: unknown\n"
         "Error: thrown in a callback\n"},
        {"throw-int", norvane::crash_exit_status,
         "Norvane app 1.0.0\nSystem: windows x86_64\nThread: main\nWhere: unknown\n"
         "Error: unknown\n"},
    };
    const auto report = data() / "crash" / "last.txt";
    for (const auto& c : cases) {
        std::filesystem::remove(report);
        auto r = run_program(built_program("com_callback_probe"), {c.mode});
        EXPECT_EQ(r.status, c.status) << c.mode;
        EXPECT_EQ(r.out + r.err, "") << c.mode << ": nothing is printed";
        if (*c.report)
            EXPECT_EQ(read_text(report), c.report) << c.mode;
        else
            EXPECT_FALSE(std::filesystem::exists(report)) << c.mode;
    }
}

} // namespace
