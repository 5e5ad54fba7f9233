#include <fstream>
#include <future>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "tests/support/temp_env.h"

using namespace norvane;

namespace {

class AtomicWriteTest : public norvane::test::TempEnvTest {};

// A writer killed at any moment leaves either no target or a whole, parseable one.
TEST_F(AtomicWriteTest, KilledWriterNeverLeavesAHalfFile) {
    const auto program = norvane::test::built_program("atomic_writer");
    const auto target = root / "nested" / "doc.json";
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> delay_us(0, 30000);
    int whole_files = 0;
    for (int round = 0; round < 40; ++round) {
        norvane::test::KillableChild writer(program, {platform::path_to_utf8(target)});
        ASSERT_TRUE(writer.started()) << program;
        // Odd rounds kill as soon as the writer runs; even rounds once it has replaced the
        // target at least once, so every round kills it somewhere inside a write.
        if (round % 2 == 0) writer.read_line();
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
        ASSERT_TRUE(writer.kill_and_wait()) << "the writer must still be running when killed";
        auto text = read_file(target);
        if (!text) continue; // killed before the first rename
        auto doc = parse_json_strict(*text);
        ASSERT_TRUE(doc.has_value()) << "round " << round << ": target does not parse";
        ASSERT_EQ((*doc)["rows"].size(), 4000u);
        ++whole_files;
    }
    EXPECT_GT(whole_files, 0) << "no round got past the first write; the test proved nothing";
}

TEST_F(AtomicWriteTest, CreatesParentsAndReplacesWhole) {
    const auto target = root / "a" / "b" / "x.json";
    ASSERT_TRUE(atomic_json_write(target, Json{{"k", 1}}).has_value());
    ASSERT_TRUE(atomic_json_write(target, Json::object()).has_value());
    EXPECT_EQ(*read_file(target), "{}");
    EXPECT_FALSE(std::filesystem::exists(root / "a" / "b" / "x.json.tmp"));
}

// Windows: a virus scanner holds a file it looks at, for seconds right after a download; the
// replace waits for it instead of failing while the scan runs.
TEST_F(AtomicWriteTest, WaitsWhileAScannerHoldsTheFileWindowsOnly) {
    if (std::string_view(platform::os_name()) != "windows")
        GTEST_SKIP() << "this system replaces files that are open";
    const auto target = root / "scanned.json";
    ASSERT_TRUE(atomic_json_write(target, Json{{"v", 1}}).has_value());
    std::promise<bool> opened;
    std::thread scanner([&] {
        std::ifstream held(target, std::ios::binary);
        opened.set_value(held.is_open());
        // Past the moment a reader holds a file, within the time a scan is given.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    });
    const bool held = opened.get_future().get();
    auto done = atomic_json_write(target, Json{{"v", 2}});
    scanner.join();
    ASSERT_TRUE(held) << "the scanner could not open the file";
    ASSERT_TRUE(done.has_value()) << done.error();
    EXPECT_EQ((*parse_json_strict(*read_file(target)))["v"], 2);
}

TEST_F(AtomicWriteTest, NewFileModeIsAppliedLinuxOnly) {
    if (std::string_view(platform::os_name()) != "linux")
        GTEST_SKIP() << "Windows files take the folder's access list instead";
    const auto target = root / "secret.json";
    ASSERT_TRUE(atomic_json_write(target, Json::object(), 0600).has_value());
    const auto perms = std::filesystem::status(target).permissions();
    EXPECT_EQ(perms & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(AtomicWriteTest, ParentThatIsAFileFails) {
    norvane::test::write_text(root / "file", "x");
    auto done = atomic_json_write(root / "file" / "x.json", Json::object());
    ASSERT_FALSE(done.has_value());
    EXPECT_FALSE(done.error().empty());
}

TEST_F(AtomicWriteTest, FailedRenameRemovesItsTemporaryFile) {
    // A folder with something in it stands where the file goes, so the final rename fails.
    const auto target = root / "keys.json";
    norvane::test::write_text(target / "inside", "x");
    auto done = atomic_json_write(target, Json{{"urchin", "secret"}}, 0600);
    ASSERT_FALSE(done.has_value());
    EXPECT_FALSE(std::filesystem::exists(root / "keys.json.tmp"));
    EXPECT_EQ(*read_file(target / "inside"), "x");
}

TEST(StrictJson, RejectsDuplicatesAtAnyDepth) {
    EXPECT_TRUE(parse_json_strict(R"({"a": {"b": 1}, "c": {"b": 2}})"));
    EXPECT_FALSE(parse_json_strict(R"({"a": 1, "a": 2})"));
    EXPECT_FALSE(parse_json_strict(R"({"a": [{"b": 1, "b": 1}]})"));
    EXPECT_FALSE(parse_json_strict("{} trailing"));
    EXPECT_FALSE(parse_json_strict(""));
}

TEST(Utf8, Validation) {
    EXPECT_TRUE(is_valid_utf8("plain é ✫ 😀"));
    for (const char* bad : {"\xff", "\xc0\xaf", "\xed\xa0\x80", "\xe2\x82", "\xf4\x90\x80\x80"})
        EXPECT_FALSE(is_valid_utf8(bad)) << bad;
}

} // namespace
