// The process list, ending process trees and the process's own facts, against real processes.
#include <algorithm>
#include <optional>

#include "tests/platform/platform_fixture.h"

using namespace norvane;
using norvane::test::PlatformProcessTest;

namespace {

// Takes a fresh snapshot from platform::processes() on each call and returns a copy of the first
// entry with this pid. It gives nullopt once the process has gone.
std::optional<platform::ProcessInfo> find(uint32_t pid) {
    for (auto& p : platform::processes())
        if (p.pid == pid) return p;
    return std::nullopt;
}

// Arguments matter for Java processes (the games); where the system cannot tell a command
// line without reading the process's memory (wine), only those are read. The probe runs
// under a Java name.
TEST_F(PlatformProcessTest, ListShowsAProcessWithItsNonAsciiArguments) {
    // The copy keeps this platform's executable extension, so the expected name is "java.exe" on
    // Windows and plain "java" on Linux, where the extension is empty.
    const std::string java = "java" + platform::executable_path().extension().string();
    std::filesystem::copy_file(
        std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(probe().c_str()))),
        folder / java);
    // The probe publishes "ready" only once it runs, so the list is read after start-up. The
    // space, the non-ASCII values and the trailing empty argument must all come back unchanged.
    const std::vector<std::string> args = {"sleep", file("ready"), "Jörg", "李", "two words", ""};
    auto started_pid = platform::spawn_detached(test::utf8_text(folder / java), args);
    ASSERT_TRUE(started_pid.has_value()) << started_pid.error();
    const uint32_t pid = *started_pid;
    started.push_back(pid);
    ASSERT_TRUE(wait_for_file("ready"));
    auto seen = find(pid);
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->name, java);
    EXPECT_EQ(seen->parent, platform::current_pid());
    // The listed arguments start with the program itself, so there is one more than was passed,
    // and only those from index 1 are compared.
    ASSERT_EQ(seen->args.size(), args.size() + 1);
    EXPECT_EQ(std::vector<std::string>(seen->args.begin() + 1, seen->args.end()), args);
    EXPECT_TRUE(platform::process_alive(pid));
}

TEST_F(PlatformProcessTest, ListShowsThisProcess) {
    auto self = find(platform::current_pid());
    ASSERT_TRUE(self.has_value());
    EXPECT_EQ(self->name, platform::executable_path().filename().string());
    ASSERT_FALSE(self->args.empty());
    EXPECT_EQ(std::filesystem::path(self->args[0]).filename(),
              platform::executable_path().filename());
}

TEST_F(PlatformProcessTest, ForcedEndReachesTheWholeTree) {
    const uint32_t root = start_probe({"tree", file("ids")});
    ASSERT_TRUE(wait_for_file("ids"));
    std::vector<uint32_t> children;
    std::istringstream ids(read(file("ids")));
    // The tree probe writes each child id followed by a newline, so extraction stops at the end of
    // the text.
    for (uint32_t id; ids >> id;)
        children.push_back(id);
    ASSERT_EQ(children.size(), 2u);
    for (auto child : children) {
        started.push_back(child);
        EXPECT_TRUE(platform::process_alive(child));
        auto info = find(child);
        ASSERT_TRUE(info.has_value());
        // Each child must name the root probe as its parent, since that link is what
        // end_process_tree follows to reach it.
        EXPECT_EQ(info->parent, root);
    }

    ASSERT_TRUE(platform::end_process_tree(root, /*force=*/true).has_value());
    EXPECT_TRUE(wait_until([&] { return !platform::process_alive(root); }));
    for (auto child : children)
        EXPECT_TRUE(wait_until([&] { return !platform::process_alive(child); })) << child;
}

TEST_F(PlatformProcessTest, EndingAMissingProcessFails) {
    // The args mode exits right after writing, so once it is no longer alive the pid names no
    // running process and ending it must report an error.
    const uint32_t pid = start_probe({"args", file("done")});
    ASSERT_TRUE(wait_until([&] { return !platform::process_alive(pid); }));
    EXPECT_FALSE(platform::end_process_tree(pid, /*force=*/true).has_value());
}

TEST(PlatformFacts, ExecutableAndSystem) {
    EXPECT_EQ(platform::executable_path().stem(), "platform_processes_test");
    EXPECT_TRUE(std::filesystem::is_regular_file(platform::executable_path()));
    const std::string os = platform::os_name();
    EXPECT_TRUE(os == "linux" || os == "windows") << os;
    // Ties the reported system to the executable's extension: ".exe" on Windows and none on Linux.
    EXPECT_EQ(os == "windows", platform::executable_path().extension() == ".exe");
    EXPECT_STREQ(platform::arch_name(), "x86_64");
}

// The test command sets NORVANE_TEST_TEXT to "Jörg 李" for this program.
TEST(PlatformEnv, ReadsNonAsciiValuesAsUtf8) {
    EXPECT_EQ(platform::env("NORVANE_TEST_TEXT"), "Jörg 李");
    EXPECT_FALSE(platform::env("NORVANE_TEST_UNSET_VARIABLE").has_value());
}

} // namespace
