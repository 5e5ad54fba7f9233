// Whole-file reads that never wait on special files and stop at their limit; UTF-8 helpers.
#include <chrono>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

#include "core/files.h"
#include "core/utf8.h"
#include "tests/support/temp_env.h"

namespace norvane {
namespace {

namespace fs = std::filesystem;

class ReadWholeFile : public test::TempEnvTest {};

TEST_F(ReadWholeFile, OnlyRegularFilesWithinTheLimit) {
    // Each system's special files: one nobody writes to (a read would wait forever) and an
    // endless device.
#ifdef _WIN32
    const fs::path pipe = L"\\\\.\\pipe\\norvane-test-" + std::to_wstring(::GetCurrentProcessId());
    // A single-instance pipe that nobody writes to, so a read on it would wait forever.
    HANDLE server = ::CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 4096,
                                       4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    const fs::path device = L"\\\\.\\NUL";
#else
    const fs::path pipe = root / "fifo";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path device = "/dev/zero";
#endif
    fs::create_directories(root / "folder");
    test::write_text(root / "ten", "0123456789");
    struct Case {
        fs::path file;
        size_t limit;
        std::string error; // empty: read whole
    };
    // A 10-byte file reads with limit 10 but not with limit 9, so the limit is inclusive. A folder
    // gives the OS text for is_a_directory, and a missing file gives test::missing_file_text().
    const Case cases[] = {
        {root / "ten", 10, ""},
        {root / "ten", 9, "the file is too large"},
        {pipe, 1 << 20, "not a regular file"},
        {device, 1 << 20, "not a regular file"},
        {root / "folder", 1 << 20, os_error_text(std::make_error_code(std::errc::is_a_directory))},
        {root / "missing", 1 << 20, test::missing_file_text()},
    };
    for (const auto& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        auto text = read_whole_file(c.file, c.limit);
        // Each case must return within 5 s, which shows the pipe and the device are refused
        // without any blocking read.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.file;
        if (c.error.empty()) {
            ASSERT_TRUE(text.has_value()) << c.file << ": " << text.error();
            EXPECT_EQ(*text, "0123456789");
        } else {
            ASSERT_FALSE(text.has_value()) << c.file;
            EXPECT_EQ(text.error(), c.error) << c.file;
        }
    }
#ifdef _WIN32
    ::CloseHandle(server);
#endif
}

TEST_F(ReadWholeFile, ALinkToADeviceIsNotFollowedIntoItLinuxOnly) {
#ifdef _WIN32
    GTEST_SKIP() << "links need a privilege on Windows, and wine makes none";
#endif
    // The link carries a data file's name but points at the endless device, and read_file must
    // return an error for it.
    fs::create_symlink("/dev/zero", root / "app.json");
    EXPECT_FALSE(read_file(root / "app.json", small_file_limit).has_value());
}

TEST(Utf8Helpers, DecodingTrimmingAndSplitting) {
    struct Case {
        std::string text;
        std::string trimmed;
        std::vector<std::string> pieces;
    };
    // Trimming removes Unicode white space such as U+00A0 and U+3000 only at the ends, while
    // splitting also breaks at inner separators such as U+2028 and U+205F. Malformed byte runs
    // never count as space, and blank or empty text splits into no pieces.
    const Case cases[] = {
        {"  a b  ", "a b", {"a", "b"}},
        {"\u00a0key\u3000\n", "key", {"key"}},
        {"x\u2028y\u205fz", "x\u2028y\u205fz", {"x", "y", "z"}},
        // An overlong space (C0 A0) and a cut sequence are not white space.
        {"\xc0\xa0"
         "a",
         "\xc0\xa0"
         "a",
         {"\xc0\xa0"
          "a"}},
        {"a \xe2\x80", "a \xe2\x80", {"a", "\xe2\x80"}},
        {" \t ", "", {}},
        {"", "", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trim_white_space(c.text), c.trimmed) << c.text;
        EXPECT_EQ(split_unicode_whitespace(c.text), c.pieces) << c.text;
    }
    // decode_utf8_at returns the code point and sets length to the bytes it used: 4 for this
    // emoji.
    size_t length = 0;
    EXPECT_EQ(decode_utf8_at("\xf0\x9f\x98\x80", 0, length), U'\U0001F600');
    EXPECT_EQ(length, 4u);
    // An invalid sequence decodes to U+FFFD with length 1, so a caller advances one byte and
    // resynchronises.
    EXPECT_EQ(decode_utf8_at("\xed\xa0\x80", 0, length), U'\uFFFD');
    EXPECT_EQ(length, 1u);
    EXPECT_TRUE(is_valid_utf8("\xef\xbf\xbd")) << "a real U+FFFD";
    // An invalid byte counts as one character, so 'a', 'é' and the stray byte make the 3 kept.
    EXPECT_EQ(first_chars("a\u00e9\xff"
                          "bc",
                          3),
              "a\u00e9\xff");
}

} // namespace
} // namespace norvane
