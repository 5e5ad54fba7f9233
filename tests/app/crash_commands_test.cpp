/*
 * Checks last_crash and clear_crash against a report in the temporary data folder. A missing,
 * whitespace-only or invalid UTF-8 report reads as null, and a real report comes back verbatim.
 * Clearing removes the file and can be repeated. With LOCALAPPDATA unset, both commands still
 * answer null.
 */
#include "app/crash_commands.h"

#include <gtest/gtest.h>

#include "core/command_table.h"
#include "tests/support/temp_env.h"

using namespace norvane;

namespace {

class CrashCommandsTest : public norvane::test::TempEnvTest {
  protected:
    std::filesystem::path report() const { return data() / "crash" / "last.txt"; }
};

TEST_F(CrashCommandsTest, LastCrashAndClear) {
    CommandTable t;
    register_crash_commands(t);
    // Dereferences the prepared command and its result, so a rejected or failing command breaks
    // the test here.
    auto run = [&](const char* name) { return *t.prepare(name, Json::object())->run(); };
    EXPECT_EQ(run("last_crash"), nullptr);
    norvane::test::write_text(report(), "  \n\n \t");
    EXPECT_EQ(run("last_crash"), nullptr);
    norvane::test::write_text(report(), "bad \xff utf8");
    EXPECT_EQ(run("last_crash"), nullptr);
    norvane::test::write_text(report(), "Norvane app 1.0.0\nline\n");
    EXPECT_EQ(run("last_crash"), "Norvane app 1.0.0\nline\n");
    EXPECT_EQ(run("clear_crash"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(report()));
    EXPECT_EQ(run("clear_crash"), nullptr); // already gone: still fine
    // Unsetting LOCALAPPDATA leaves no data folder to look in.
    set_env("LOCALAPPDATA", std::nullopt);
    EXPECT_EQ(run("last_crash"), nullptr);
    EXPECT_EQ(run("clear_crash"), nullptr);
}

} // namespace
