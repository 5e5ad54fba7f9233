/*
 * Tests the helpers that find, add and remove the norvane-agent.jar "-javaagent:" argument in a
 * JVM argument string, and that turn the jar's path into that argument. has_agent_argument is
 * checked as splitting the text with split_unicode_whitespace and testing each piece with
 * is_agent_argument. add_agent_argument and remove_agent_arguments are checked to drop every
 * earlier norvane agent and to rejoin the rest with single spaces. agent_path_text supplies the
 * path that add_agent_argument writes, and agent_jvm_argument forms the argument on its own,
 * quoting only for spaces.
 */
#include "setup/agent_argument.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/utf8.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "tests/support/temp_env.h"

namespace norvane {
namespace {

// ---- the agent argument test --------------------------------------------------------------

struct ArgsCase {
    // The case's name, shown in test listings.
    const char* label;
    // The full JVM argument text to search.
    std::string args;
    // Whether an agent argument should be found.
    bool has_agent;
};

// Names the case in test listings.
void PrintTo(const ArgsCase& c, std::ostream* os) {
    *os << c.label;
}

class AgentArgumentTest : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(AgentArgumentTest, FindsTheAgentArgumentAmongJvmArguments) {
    EXPECT_EQ(has_agent_argument(GetParam().args), GetParam().has_agent) << GetParam().label;
}

// A forward-slash agent argument, reused by several cases below.
const std::string agent = "-javaagent:/home/a/.local/share/Norvane/norvane-agent.jar";

// A match needs the exact lower-case "-javaagent:" prefix and the exact name norvane-agent.jar,
// ending the token. No "=options" may follow and no quotes may surround it. Tabs, newlines and
// Unicode spaces such as U+00A0, U+3000, U+2028 and U+0085 separate tokens; U+200B does not.
INSTANTIATE_TEST_SUITE_P(
    Args, AgentArgumentTest,
    ::testing::Values(
        ArgsCase{"backslashes",
                 "-Xmx2G -javaagent:C:\\Users\\a\\AppData\\Local\\Norvane\\norvane-agent.jar",
                 true},
        ArgsCase{"forward slashes", "-Xms1G " + agent + " -XX:+UseG1GC", true},
        ArgsCase{"alone", agent, true},
        ArgsCase{"tab and newlines", "-Xmx2G\t\r\n" + agent + "\n", true},
        ArgsCase{"no-break space", "-Xmx2G\u00A0" + agent, true},
        ArgsCase{"ideographic space", "-Xmx2G\u3000" + agent + "\u2028-Xss1M", true},
        ArgsCase{"next line U+0085", "-Xmx2G\u0085" + agent, true},
        ArgsCase{"no folder", "-Xmx2G -javaagent:norvane-agent.jar", false},
        ArgsCase{"quoted", "-Xmx2G \"" + agent + "\"", false},
        ArgsCase{"agent options", agent + "=debug", false},
        ArgsCase{"other agent", "-javaagent:/opt/other-agent.jar", false},
        ArgsCase{"upper-case name", "-javaagent:/a/NORVANE-AGENT.JAR", false},
        ArgsCase{"upper-case option", "-JavaAgent:/a/norvane-agent.jar", false},
        ArgsCase{"zero-width space is not white space", "-Xmx2G\u200B" + agent, false},
        ArgsCase{"empty", "", false}));

TEST(AgentArgument, TokenNeedsTheWholePrefixAndTheJarAfterASlash) {
    EXPECT_FALSE(is_agent_argument("-javaagent:"));
    EXPECT_FALSE(is_agent_argument("-javaagent"));
    EXPECT_TRUE(is_agent_argument("-javaagent:/norvane-agent.jar"));
    EXPECT_TRUE(is_agent_argument("-javaagent:\\norvane-agent.jar"));
    // The name must directly follow a slash or backslash, so "my-norvane-agent.jar" is not ours.
    EXPECT_FALSE(is_agent_argument("-javaagent:/x/my-norvane-agent.jar"));
}

TEST(SplitWhiteSpace, DropsEmptyPiecesAndKeepsMultibyteText) {
    // Leading, trailing and repeated white space produce no empty pieces.
    EXPECT_EQ(split_unicode_whitespace("  a\u2003\u2003b\u00A0\u00E9t\u00E9 "),
              (std::vector<std::string>{"a", "b", "\u00E9t\u00E9"}));
    // Malformed bytes are kept inside their piece, never taken for white space.
    EXPECT_EQ(split_unicode_whitespace("a\xC2 b\xE0\x80\xA0"
                                       "c"),
              (std::vector<std::string>{"a\xC2", "b\xE0\x80\xA0"
                                                 "c"}));
}

// ---- adding and removing it ---------------------------------------------------------------

struct AddCase {
    const char* before;
    const char* agent;
    const char* after;
};

class AddAgentArgument : public ::testing::TestWithParam<AddCase> {};

TEST_P(AddAgentArgument, ReplacesEarlierAgentsAndNormalises) {
    auto r = add_agent_argument(GetParam().before, GetParam().agent);
    ASSERT_TRUE(r.has_value()) << r.error();
    EXPECT_EQ(*r, GetParam().after);
}

// Case 0 drops the old agent, collapses the double space, turns backslashes into forward slashes
// and appends the new agent last. Case 3 removes only the norvane agent and keeps the other one.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddAgentArgument,
    ::testing::Values(
        AddCase{
            "-Xmx3G  -javaagent:C:/old/norvane-agent.jar -XX:+UseG1GC",
            "C:\\Users\\a\\AppData\\Local\\Norvane\\norvane-agent.jar",
            "-Xmx3G -XX:+UseG1GC -javaagent:C:/Users/a/AppData/Local/Norvane/norvane-agent.jar"},
        AddCase{"", "/d/Norvane/norvane-agent.jar", "-javaagent:/d/Norvane/norvane-agent.jar"},
        AddCase{"  \t ", "/d/norvane-agent.jar", "-javaagent:/d/norvane-agent.jar"},
        AddCase{"-javaagent:/a/norvane-agent.jar -javaagent:/b/other.jar", "/c/norvane-agent.jar",
                "-javaagent:/b/other.jar -javaagent:/c/norvane-agent.jar"},
        AddCase{"-Xmx2G\u3000-Dx=1", "/n/norvane-agent.jar",
                "-Xmx2G -Dx=1 -javaagent:/n/norvane-agent.jar"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// A space, a no-break space or a tab anywhere in the path is refused, with the path quoted in the
// error.
TEST(AddAgentArgument, AnyWhiteSpaceInThePathIsRefused) {
    for (const char* path : {"/home/a b/norvane-agent.jar", "/x\u00a0y/norvane-agent.jar",
                             "/x\ty/norvane-agent.jar"}) {
        auto r = add_agent_argument("-Xmx1G", path);
        ASSERT_FALSE(r.has_value()) << path;
        EXPECT_EQ(r.error(),
                  std::string("the agent path contains a space, which the client cannot read: ") +
                      path);
    }
}

TEST(RemoveAgentArguments, KeepsTheRest) {
    // Removal also collapses white space runs to single spaces and trims the ends, and leaves ""
    // when only the agent was there.
    EXPECT_EQ(remove_agent_arguments("-Xmx3G   -javaagent:C:\\x\\norvane-agent.jar  -Dy"),
              "-Xmx3G -Dy");
    EXPECT_EQ(remove_agent_arguments("  -Xmx3G\t\t-Dy "), "-Xmx3G -Dy");
    EXPECT_EQ(remove_agent_arguments("-javaagent:/x/norvane-agent.jar"), "");
}

// ---- agent_install's answer ---------------------------------------------------------------

struct JvmArgCase {
    const char* path;
    const char* argument;
};

// Names the case in test listings.
void PrintTo(const JvmArgCase& c, std::ostream* os) {
    // A tab is shown as \t, so each case name stays on one line.
    for (const char* p = c.path; *p; ++p)
        *os << (*p == '\t' ? std::string("\\t") : std::string(1, *p));
}

class JvmArgumentTest : public ::testing::TestWithParam<JvmArgCase> {};

TEST_P(JvmArgumentTest, ForwardSlashesAndQuotesOnlyForSpaces) {
    EXPECT_EQ(agent_jvm_argument(GetParam().path), GetParam().argument);
}

// Backslashes become forward slashes. Only a plain space triggers quoting: the tab path stays
// unquoted.
INSTANTIATE_TEST_SUITE_P(
    Paths, JvmArgumentTest,
    ::testing::Values(
        JvmArgCase{"/home/a/.local/share/Norvane/norvane-agent.jar",
                   "-javaagent:/home/a/.local/share/Norvane/norvane-agent.jar"},
        JvmArgCase{"C:\\Users\\a\\AppData\\Local\\Norvane\\norvane-agent.jar",
                   "-javaagent:C:/Users/a/AppData/Local/Norvane/norvane-agent.jar"},
        JvmArgCase{"C:\\Users\\Ann Lee\\AppData\\Local\\Norvane\\norvane-agent.jar",
                   "\"-javaagent:C:/Users/Ann Lee/AppData/Local/Norvane/norvane-agent.jar\""},
        JvmArgCase{"/home/a\tb/norvane-agent.jar", "-javaagent:/home/a\tb/norvane-agent.jar"}));

// "C:\Users\John Smith\...": the edits write the data folder's short (8.3) form, which has no
// white space; the file name stays, so the argument is still recognised as ours.
class ShortAgentPathTest : public test::TempEnvTest {};

TEST_F(ShortAgentPathTest, APathWithASpaceIsWrittenInItsShortFormWindowsOnly) {
    if (std::string(platform::os_name()) != "windows") GTEST_SKIP() << "no short names here";
    // root comes from TempEnvTest; the "John Smith" folder puts a space in the path.
    const auto agent = root / "John Smith" / "AppData" / "Local" / "Norvane" / "norvane-agent.jar";
    test::write_text(agent, "agent");
    const std::string text = agent_path_text(agent);
    EXPECT_EQ(text.find(' '), std::string::npos) << text;
    // The short form must still name the same file.
    EXPECT_EQ(test::read_text(platform::path_from_utf8(text)), "agent");
    auto edited = add_agent_argument("-Xmx2G", text);
    ASSERT_TRUE(edited.has_value()) << edited.error();
    EXPECT_TRUE(has_agent_argument(*edited)) << *edited;
    EXPECT_TRUE(edited->ends_with("/norvane-agent.jar")) << *edited;
    // agent_jvm_argument starts with '-', not a quote, for the long path too, so it also writes
    // the space-free short form.
    EXPECT_EQ(agent_jvm_argument(agent).front(), '-') << "no quotes needed any more";
}

TEST_F(ShortAgentPathTest, APathWithoutWhiteSpaceIsWrittenAsItIs) {
    const auto agent = root / "JohnSmith" / "Norvane" / "norvane-agent.jar";
    test::write_text(agent, "agent");
    // Without white space, the path is written unchanged as its UTF-8 text.
    EXPECT_EQ(agent_path_text(agent), platform::path_to_utf8(agent));
}

} // namespace
} // namespace norvane
