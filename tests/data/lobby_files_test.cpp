/*
 * Checks that live_lobby and local_games hand back the raw text of live.json and games.json, or
 * null when there is no usable text. Each parameter case is written to both files in turn and run
 * through both commands, so one table covers both readers. The text need not be JSON: truncated,
 * empty and NUL-bearing contents come back whole, while bytes that are not valid UTF-8 make the
 * answer null.
 */
#include "data/lobby_files.h"

#include "tests/data/invoke.h"
#include "tests/support/temp_env.h"

namespace norvane {
namespace {

using test::invoke;

// One file content and the answer both commands must give for it.
struct TextCase {
    const char* label;
    std::string content;
    Json expected; // the answer: the text unchanged, or null
};

class LobbyFilesTest : public test::TempEnvTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(LobbyFilesTest, BothCommandsAnswerTheTextOrNull) {
    const auto& c = GetParam();
    for (const auto& [command, file] :
         {std::pair{"live_lobby", "live.json"}, std::pair{"local_games", "games.json"}}) {
        // Each pass writes the case into one command's file and asks that command, so a failure
        // message names which reader differed.
        test::write_text(data() / file, c.content);
        auto answer = invoke(command);
        ASSERT_TRUE(answer.has_value()) << command;
        EXPECT_EQ(*answer, c.expected) << command;
    }
}

// Only the encoding decides validity. A lone continuation byte, an encoded surrogate and an
// overlong form each answer null, like a plain invalid byte.
INSTANTIATE_TEST_SUITE_P(
    Contents, LobbyFilesTest,
    ::testing::Values(
        TextCase{"Truncated", "{", Json("{")}, TextCase{"EmptyArray", "[]", Json("[]")},
        TextCase{"EmptyFile", "", Json("")},
        TextCase{"Lobby", R"({"at":1700000000000,"mode":"Bed Wars","players":[{"name":"Steve"}]})",
                 Json(R"({"at":1700000000000,"mode":"Bed Wars","players":[{"name":"Steve"}]})")},
        TextCase{"FormattedTextKept",
                 "{\"top\":[\"\xC2\xA7"
                 "aHypixel \xE5\x90\x8D\"]}\n",
                 Json("{\"top\":[\"\xC2\xA7"
                      "aHypixel \xE5\x90\x8D\"]}\n")},
        TextCase{"NulBytesKept", std::string("{\0}", 3), Json(std::string("{\0}", 3))},
        TextCase{"InvalidUtf8", "{\"mode\":\"\xFF\"}", Json(nullptr)},
        TextCase{"LoneContinuationByte", "[\x80]", Json(nullptr)},
        TextCase{"EncodedSurrogate", "[\"\xED\xA0\x80\"]", Json(nullptr)},
        TextCase{"Overlong", "[\"\xC0\xAF\"]", Json(nullptr)}),
    [](const auto& info) { return std::string(info.param.label); });

// A data folder without the files is not an error; both answer null.
TEST_F(LobbyFilesTest, MissingFileAnswersNull) {
    std::filesystem::create_directories(data());
    EXPECT_EQ(*invoke("live_lobby"), Json(nullptr));
    EXPECT_EQ(*invoke("local_games"), Json(nullptr));
}

TEST_F(LobbyFilesTest, UnknownDataFolderAnswersNull) {
    set_env("LOCALAPPDATA", std::nullopt);
    EXPECT_EQ(*invoke("live_lobby"), Json(nullptr));
    EXPECT_EQ(*invoke("local_games"), Json(nullptr));
}

// A directory at live.json's path cannot be read as text, and it answers null rather than an
// error.
TEST_F(LobbyFilesTest, UnreadableEntryAnswersNull) {
    // A folder where the file should be cannot be read as text.
    std::filesystem::create_directories(data() / "live.json");
    EXPECT_EQ(*invoke("live_lobby"), Json(nullptr));
}

// Changing the file between calls changes the answer, so nothing read earlier is reused.
TEST_F(LobbyFilesTest, ReadsAfreshOnEveryCall) {
    test::write_text(data() / "live.json", "[1]");
    EXPECT_EQ(*invoke("live_lobby"), Json("[1]"));
    test::write_text(data() / "live.json", "[2]");
    EXPECT_EQ(*invoke("live_lobby"), Json("[2]"));
}

TEST_F(LobbyFilesTest, LargeFileComesBackWhole) {
    // No size limit: a long game history is handed over as is.
    std::string big = "[";
    // Each appended record is 33 bytes. The loop stops at 8,388,608 bytes or more, and "{}]" then
    // closes the array, so the text is valid JSON of over 8 MiB.
    while (big.size() < 8 * 1024 * 1024)
        big += R"({"at":1,"won":true,"server":"x"},)";
    big += "{}]";
    test::write_text(data() / "games.json", big);
    auto answer = invoke("local_games");
    ASSERT_TRUE(answer->is_string());
    EXPECT_EQ(answer->get_ref<const std::string&>(), big);
}

} // namespace
} // namespace norvane
