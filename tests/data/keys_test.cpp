/*
 * Tests the stored API keys through the get_keys, set_key and remove_key commands against
 * keys.json in a temporary data folder. KeysTest wraps those commands: entry() reads the one
 * urchin entry, set() saves a key, and file() names the file that tests write directly to set up a
 * state or read back to check the exact bytes saved. The rejection and broken-file suites are
 * parameterized subclasses of KeysTest, so they use the same helpers. Saves are expected to write
 * indented JSON with sorted members and no leftover temporary file, and to leave the old file as
 * it was when they fail.
 */
#include "data/keys.h"

#include "platform/platform.h"
#include "tests/data/invoke.h"
#include "tests/support/temp_env.h"

namespace norvane {
namespace {

using test::invoke;

// The mask prefix: a masked key is bullets followed by the key's last four characters in lower
// case, so "AbCd1234-_XYZ" shows as bullets + "_xyz".
const std::string bullets = "\u2022\u2022\u2022\u2022";

class KeysTest : public test::TempEnvTest {
  protected:
    std::filesystem::path file() const { return data() / "keys.json"; }
    // Fails the test unless get_keys answers exactly one entry. A rejected call returns null, so
    // the caller's comparison fails instead of reading from a missing answer.
    Json entry() {
        auto answer = invoke("get_keys");
        EXPECT_TRUE(answer.has_value());
        if (!answer) return nullptr;
        EXPECT_EQ(answer->size(), 1u);
        return answer->at(0);
    }
    // The provider defaults to "urchin", the only provider these tests find accepted.
    CommandResult set(const std::string& key, const std::string& provider = "urchin") {
        return invoke("set_key", {{"provider", provider}, {"key", key}});
    }
};

TEST_F(KeysTest, NoFileAnswersOneEmptyEntry) {
    EXPECT_EQ(dump_compact(entry()), R"({"provider":"urchin","masked":"","status":"NONE"})");
    EXPECT_FALSE(std::filesystem::exists(file())); // reading never writes
}

TEST_F(KeysTest, NewKeyIsWrittenTrimmedInTheFileFormat) {
    // Leading spaces and a trailing tab and newline are trimmed before saving; the inner '-' and
    // '_' are kept.
    ASSERT_EQ(set("  AbCd1234-_XYZ\t\n"), Json(nullptr));
    // The saved layout: two-space indent, a status member beside keys, and no newline after the
    // closing brace.
    EXPECT_EQ(test::read_text(file()), "{\n"
                                       "  \"keys\": {\n"
                                       "    \"urchin\": \"AbCd1234-_XYZ\"\n"
                                       "  },\n"
                                       "  \"status\": {\n"
                                       "    \"urchin\": \"UNCHECKED\"\n"
                                       "  }\n"
                                       "}");
    EXPECT_EQ(
        entry(),
        (Json{{"provider", "urchin"}, {"masked", bullets + "_xyz"}, {"status", "UNCHECKED"}}));
    // No keys.json.tmp is left beside the file once the save has finished.
    EXPECT_FALSE(std::filesystem::exists(data() / "keys.json.tmp"));
}

// Linux only, because the check reads POSIX permission bits. The first save must create the file
// as 0600. remove_key is used as the next save because it also rewrites the file.
TEST_F(KeysTest, FileIsReadableByItsOwnerOnlyLinuxOnly) {
    if (std::string_view(platform::os_name()) != "linux")
        GTEST_SKIP() << "no permission bits: the data folder's ACL is per-user";
    ASSERT_TRUE(set("abcdefgh").has_value());
    EXPECT_EQ(test::file_mode(file()), 0600u);
    // A file the mod created more openly is narrowed by the next save.
    std::filesystem::permissions(file(), std::filesystem::perms(0644));
    ASSERT_TRUE(invoke("remove_key", {{"provider", "urchin"}}).has_value());
    EXPECT_EQ(test::file_mode(file()), 0600u);
}

TEST_F(KeysTest, UnicodeWhiteSpaceAroundAPastedKeyIsTrimmed) {
    // No-break space, ideographic space, line separator.
    ASSERT_TRUE(set("\xC2\xA0"
                    "abcdefgh1234\xE3\x80\x80\xE2\x80\xA8")
                    .has_value());
    // The mask uses the last four characters of the trimmed key, "1234", so none of the pasted
    // white space reaches the stored key.
    EXPECT_EQ(entry()["masked"], bullets + "1234");
    // The file holds the key quoted with nothing around it, which shows the trim also happened on
    // write.
    EXPECT_NE(test::read_text(file()).find("\"abcdefgh1234\""), std::string::npos);
}

struct RejectedKey {
    const char* label;
    std::string provider;
    std::string key;
    std::string error;
};

class KeyRejectionTest : public KeysTest, public ::testing::WithParamInterface<RejectedKey> {};

// before is compact, unlike the saved layout, so any rewrite by a rejected save would change its
// bytes.
TEST_P(KeyRejectionTest, FailsAndLeavesTheFileAsItWas) {
    const auto& c = GetParam();
    const std::string before = R"({"keys":{"urchin":"stored-key-1"},"status":{"urchin":"OK"}})";
    test::write_text(file(), before);
    EXPECT_EQ(set(c.key, c.provider), CommandResult(std::unexpected(c.error)));
    EXPECT_EQ(test::read_text(file()), before);
}

// From these cases, a key is 8 to 128 characters of ASCII letters, digits, '-' and '_'. The checks
// run in a fixed order: blank text is "empty" even for an unknown provider, and an unknown
// provider wins over a bad key. Provider names are case sensitive.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyRejectionTest,
    ::testing::Values(RejectedKey{"SevenCharacters", "urchin", "abcdefg", "invalid key"},
                      RejectedKey{"TooLong", "urchin", std::string(129, 'k'), "invalid key"},
                      RejectedKey{"Dot", "urchin", "abcd.efgh", "invalid key"},
                      RejectedKey{"InnerSpace", "urchin", "abcd efgh", "invalid key"},
                      RejectedKey{"NonAscii", "urchin",
                                  "abcd\xC3\xA9"
                                  "fgh",
                                  "invalid key"},
                      RejectedKey{"Blank", "urchin", " \t\r\n ", "empty"},
                      RejectedKey{"BlankBeatsUnknownProvider", "other", "   ", "empty"},
                      RejectedKey{"EmptyText", "urchin", "", "empty"},
                      RejectedKey{"ProviderCase", "Urchin", "abcdefgh", "unknown provider"},
                      RejectedKey{"OtherProvider", "hypixel", "abcdefgh", "unknown provider"},
                      RejectedKey{"UnknownProviderBeforeKeyRule", "other", "bad key!",
                                  "unknown provider"}),
    [](const auto& info) { return std::string(info.param.label); });

// Both ends of the length range pass: 8 characters, and 124 + 4 = 128 characters, masked by their
// last four in lower case.
TEST_F(KeysTest, LengthLimitsAreInclusive) {
    ASSERT_TRUE(set(std::string(8, 'a')).has_value());
    EXPECT_EQ(entry()["masked"], bullets + "aaaa");
    ASSERT_TRUE(set(std::string(124, 'b') + "WXYZ").has_value());
    EXPECT_EQ(entry()["masked"], bullets + "wxyz");
}

// " abcdefgh " trims to the stored key, so the "OK" status is kept. A different key resets it to
// UNCHECKED.
TEST_F(KeysTest, SameKeyKeepsTheModsStatusAnotherKeyResetsIt) {
    test::write_text(file(), R"({"keys":{"urchin":"abcdefgh"},"status":{"urchin":"OK"}})");
    ASSERT_TRUE(set(" abcdefgh ").has_value());
    EXPECT_EQ(entry()["status"], "OK");
    ASSERT_TRUE(set("abcdefgh2").has_value());
    EXPECT_EQ(entry()["status"], "UNCHECKED");
}

// A key with no status entry reads as UNCHECKED, but nothing writes that status: the save below
// writes an empty status object.
TEST_F(KeysTest, KeyWithoutStatusShowsUnchecked) {
    test::write_text(file(), R"({"keys":{"urchin":"abcdefgh"}})");
    EXPECT_EQ(entry()["status"], "UNCHECKED");
    // Saving the same key leaves the status to the mod; it still reads as unchecked.
    ASSERT_TRUE(set("abcdefgh").has_value());
    EXPECT_EQ(test::read_text(file()), "{\n  \"keys\": {\n    \"urchin\": \"abcdefgh\"\n  },\n"
                                       "  \"status\": {}\n}");
}

// Status text is not limited to the values shown elsewhere; whatever string is stored comes back.
TEST_F(KeysTest, AnyStatusTheModWritesIsPassedThrough) {
    test::write_text(file(),
                     R"({"keys":{"urchin":"abcdefgh"},"status":{"urchin":"RATE_LIMITED"}})");
    EXPECT_EQ(entry()["status"], "RATE_LIMITED");
}

// A status with no matching key reads as NONE. The next save replaces it with UNCHECKED for the
// new key.
TEST_F(KeysTest, StrayStatusReadsAsNoneAndIsDroppedByTheNextSave) {
    test::write_text(file(), R"({"keys":{},"status":{"urchin":"OK"}})");
    EXPECT_EQ(entry()["status"], "NONE");
    ASSERT_TRUE(set("abcdefgh").has_value());
    EXPECT_EQ(entry()["status"], "UNCHECKED");
}

// A stored key that fails the key rule reads as no key, with an empty mask. The removal then
// writes only keys and status, dropping the unknown member "x".
TEST_F(KeysTest, InvalidStoredKeyReadsAsNoneAndRemoveWritesAnEmptyRecord) {
    test::write_text(file(), R"({"keys":{"urchin":"bad key"},"status":{"urchin":"OK"},"x":1})");
    EXPECT_EQ(entry()["status"], "NONE");
    EXPECT_EQ(entry()["masked"], "");
    ASSERT_EQ(invoke("remove_key", {{"provider", "urchin"}}), Json(nullptr));
    EXPECT_EQ(test::read_text(file()), "{\n  \"keys\": {},\n  \"status\": {}\n}");
}

// Only urchin's key and status go. The other providers' entries stay even though set_key would
// refuse those names, and members are written sorted by bytes, so "Alpha" comes before "zeta".
TEST_F(KeysTest, RemoveKeyDropsKeyAndStatusAndKeepsOtherProviders) {
    test::write_text(file(),
                     R"({"keys":{"zeta":"zzzzzzzz","urchin":"abcdefgh","Alpha":"aaaaaaaa"},)"
                     R"("status":{"urchin":"OK","zeta":"OK"}})");
    ASSERT_EQ(invoke("remove_key", {{"provider", "urchin"}}), Json(nullptr));
    // Byte order: capitals before lower case.
    EXPECT_EQ(test::read_text(file()), "{\n  \"keys\": {\n    \"Alpha\": \"aaaaaaaa\",\n"
                                       "    \"zeta\": \"zzzzzzzz\"\n  },\n"
                                       "  \"status\": {\n    \"zeta\": \"OK\"\n  }\n}");
    EXPECT_EQ(entry()["status"], "NONE");
    // Removing what is not there is no error.
    EXPECT_EQ(invoke("remove_key", {{"provider", "urchin"}}), Json(nullptr));
    // Removal checks the provider the same way a save does: case sensitive.
    EXPECT_EQ(invoke("remove_key", {{"provider", "Urchin"}}),
              CommandResult(std::unexpected("unknown provider")));
}

// Trimming also happens on read: "  abcdefghWXYZ\n" is masked as bullets + "wxyz".
TEST_F(KeysTest, StoredKeyWithWhiteSpaceIsTrimmedOnRead) {
    test::write_text(file(), R"({"keys":{"urchin":"  abcdefghWXYZ\n"},"status":{"urchin":"OK"}})");
    EXPECT_EQ(entry(),
              (Json{{"provider", "urchin"}, {"masked", bullets + "wxyz"}, {"status", "OK"}}));
}

// With LOCALAPPDATA unset there is no data folder. The missing folder is reported even for the
// unknown provider "other", so it is checked before the provider. Only blank text is rejected
// before that, with "empty".
TEST_F(KeysTest, UnknownDataFolderFailsEveryCommandButTheBlankTest) {
    set_env("LOCALAPPDATA", std::nullopt);
    const CommandResult missing = std::unexpected(data_folder_missing);
    EXPECT_EQ(invoke("get_keys"), missing);
    EXPECT_EQ(set("abcdefgh"), missing);
    EXPECT_EQ(set("abcdefgh", "other"), missing);
    EXPECT_EQ(invoke("remove_key", {{"provider", "urchin"}}), missing);
    EXPECT_EQ(set("  "), CommandResult(std::unexpected("empty")));
}

// A directory at keys.json's path makes the save fail with a non-empty system message, and the
// directory is left in place.
TEST_F(KeysTest, FailedSaveAnswersTheSystemErrorAndKeepsTheOldFile) {
    // A folder in the way of the rename.
    std::filesystem::create_directories(file() / "inside");
    auto answer = set("abcdefgh");
    ASSERT_FALSE(answer.has_value());
    EXPECT_FALSE(answer.error().empty());
    EXPECT_TRUE(std::filesystem::is_directory(file() / "inside"));
}

// When the data folder path is a plain file, the save fails and that file keeps its text.
TEST_F(KeysTest, DataFolderThatIsAFileFailsTheSave) {
    test::write_text(data(), "not a folder");
    auto answer = set("abcdefgh");
    ASSERT_FALSE(answer.has_value());
    EXPECT_FALSE(answer.error().empty());
    EXPECT_EQ(test::read_text(data()), "not a folder");
}

class BrokenKeysFileTest : public KeysTest, public ::testing::WithParamInterface<std::string> {};

// Each damaged content must read as NONE. After one save, load_keys must find exactly the new key,
// so no damaged member survives the rewrite.
TEST_P(BrokenKeysFileTest, ReadsAsAnEmptyRecordAndIsReplacedByTheNextSave) {
    test::write_text(file(), GetParam());
    EXPECT_EQ(entry()["status"], "NONE");
    ASSERT_TRUE(set("abcdefgh").has_value());
    EXPECT_EQ(load_keys(file()).keys, (std::map<std::string, std::string>{{"urchin", "abcdefgh"}}));
}

// These contents cover truncated JSON, wrong top-level or member types, duplicate "keys" or
// "urchin" members even with equal values, an invalid byte, a valid 30-byte record followed by one
// NUL (31 bytes), only NULs, and an empty file.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenKeysFileTest,
    ::testing::Values(R"({"keys":{"urchin":"abcdefgh"})", R"({"keys":{"urchin":"abcdefgh"},)",
                      R"([])", R"("keys")", R"(null)", R"({"keys":[]})", R"({"keys":null})",
                      R"({"keys":"abcdefgh"})", R"({"keys":{"urchin":12345678}})",
                      R"({"keys":{"urchin":null}})", R"({"keys":{"urchin":["abcdefgh"]}})",
                      R"({"keys":{"urchin":"abcdefgh"},"status":[]})",
                      R"({"keys":{"urchin":"abcdefgh"},"status":{"urchin":true}})",
                      R"({"keys":{"urchin":"abcdefgh"},"keys":{"urchin":"abcdefgh"}})",
                      R"({"keys":{"urchin":"abcdefgh","urchin":"abcdefgh"}})",
                      "{\"keys\":{\"urchin\":\"abcd\xFF"
                      "efgh\"}}",
                      std::string("{\"keys\":{\"urchin\":\"abcdefgh\"}}\0", 31),
                      std::string("\0\0\0\0", 4), ""));

} // namespace
} // namespace norvane
