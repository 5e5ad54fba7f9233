/*
 * Tests appearance.json through get_accent, set_accent and set_tab_scale. Reading normalises each
 * member on its own: accents are upper-cased and unknown names read as AQUA, custom colours are
 * upper-cased and those that are not a hash plus six hex digits read as #55FFFF, and tabScale is
 * clamped into 50 to 150 and left out when absent or null. A wrong JSON type, a duplicated key or
 * a file that does not parse turns the whole record into defaults. Reads never write; saves
 * rewrite the file compactly as accent, custom, tabScale, dropping any other member.
 */
#include "data/appearance.h"

#include "tests/data/invoke.h"
#include "tests/support/temp_env.h"

namespace norvane {
namespace {

using test::invoke;

class AppearanceTest : public test::TempEnvTest {
  protected:
    std::filesystem::path file() const { return data() / "appearance.json"; }
    // Compact text of the get_accent answer, or an empty string when the command failed, which is
    // also recorded as a test failure.
    std::string accent() {
        auto answer = invoke("get_accent");
        EXPECT_TRUE(answer.has_value());
        return answer ? dump_compact(*answer) : "";
    }
};

// The answer when nothing usable is stored: it has no tabScale member.
constexpr const char* defaults = R"({"accent":"AQUA","custom":"#55FFFF"})";

// The defaults come from memory only; asking must not create the file.
TEST_F(AppearanceTest, NoFileAnswersTheDefaultsWithoutTabScale) {
    EXPECT_EQ(accent(), defaults);
    EXPECT_FALSE(std::filesystem::exists(file()));
}

struct ReadCase {
    const char* label;
    std::string file;
    std::string expected; // compact answer of get_accent
};

class AppearanceReadTest : public AppearanceTest, public ::testing::WithParamInterface<ReadCase> {};

// Each case writes the file, compares the normalised answer, then checks the file is
// byte-identical.
TEST_P(AppearanceReadTest, NormalisesWhatItReads) {
    const auto& c = GetParam();
    test::write_text(file(), c.file);
    EXPECT_EQ(accent(), c.expected);
    EXPECT_EQ(test::read_text(file()), c.file); // reading never writes
}

// Cases up to ScaleNullMeansUnset repair single members and keep the rest: TEAL becomes AQUA but
// its #000000 stays. A tabScale of 4294967295 is accepted and clamped to 150, while 4294967296
// rejects the whole record, so the value must fit in an unsigned 32-bit integer. Negative,
// fractional, boolean and text scales also reject the record. NulInside is built with an explicit
// length of 17 so the NUL byte reaches the file.
INSTANTIATE_TEST_SUITE_P(
    Files, AppearanceReadTest,
    ::testing::Values(
        ReadCase{"Written", R"({"accent":"GOLD","custom":"#55FFFF","tabScale":120})",
                 R"({"accent":"GOLD","custom":"#55FFFF","tabScale":120})"},
        ReadCase{"LowerCase", R"({"accent":"purple","custom":"#a1b2c3"})",
                 R"({"accent":"PURPLE","custom":"#A1B2C3"})"},
        ReadCase{"MixedCaseCustom", R"({"accent":"Custom","custom":"#aBcDeF"})",
                 R"({"accent":"CUSTOM","custom":"#ABCDEF"})"},
        ReadCase{"UnknownAccent", R"({"accent":"TEAL","custom":"#000000"})",
                 R"({"accent":"AQUA","custom":"#000000"})"},
        ReadCase{"EmptyAccent", R"({"accent":"","custom":"#000000"})",
                 R"({"accent":"AQUA","custom":"#000000"})"},
        ReadCase{"AccentWithSpace", R"({"accent":" RED"})", defaults},
        ReadCase{"ThreeDigitCustom", R"({"accent":"RED","custom":"#5FF"})",
                 R"({"accent":"RED","custom":"#55FFFF"})"},
        ReadCase{"ColourWordCustom", R"({"accent":"RED","custom":"red"})",
                 R"({"accent":"RED","custom":"#55FFFF"})"},
        ReadCase{"CustomWithoutHash", R"({"custom":"123456"})", defaults},
        ReadCase{"CustomTooLong", R"({"custom":"#1234567"})", defaults},
        ReadCase{"CustomBeyondF", R"({"custom":"#12345G"})", defaults},
        ReadCase{"MembersMissing", R"({})", defaults},
        ReadCase{"OtherOrderAndMembers",
                 R"({"tabScale":99,"extra":[1],"custom":"#010203","accent":"mint"})",
                 R"({"accent":"MINT","custom":"#010203","tabScale":99})"},
        ReadCase{"ScaleAbove", R"({"accent":"RED","tabScale":200})",
                 R"({"accent":"RED","custom":"#55FFFF","tabScale":150})"},
        ReadCase{"ScaleBelow", R"({"tabScale":0})",
                 R"({"accent":"AQUA","custom":"#55FFFF","tabScale":50})"},
        ReadCase{"ScaleLimits", R"({"tabScale":50})",
                 R"({"accent":"AQUA","custom":"#55FFFF","tabScale":50})"},
        ReadCase{"ScaleLargest", R"({"tabScale":4294967295})",
                 R"({"accent":"AQUA","custom":"#55FFFF","tabScale":150})"},
        ReadCase{"ScaleNullMeansUnset", R"({"accent":"RED","tabScale":null})",
                 R"({"accent":"RED","custom":"#55FFFF"})"},
        // Not a valid record: every member falls back, including the good ones.
        ReadCase{"AccentNotText", R"({"accent":5,"custom":"#000000"})", defaults},
        ReadCase{"AccentNull", R"({"accent":null,"custom":"#000000"})", defaults},
        ReadCase{"CustomNotText", R"({"accent":"RED","custom":["#000000"]})", defaults},
        ReadCase{"ScaleText", R"({"accent":"RED","tabScale":"120"})", defaults},
        ReadCase{"ScaleNegative", R"({"accent":"RED","tabScale":-1})", defaults},
        ReadCase{"ScaleFraction", R"({"accent":"RED","tabScale":100.5})", defaults},
        ReadCase{"ScaleTooBig", R"({"accent":"RED","tabScale":4294967296})", defaults},
        ReadCase{"ScaleBool", R"({"accent":"RED","tabScale":true})", defaults},
        ReadCase{"NamedTwice", R"({"accent":"RED","accent":"GOLD"})", defaults},
        ReadCase{"Truncated", R"({"accent":"RED","cus)", defaults},
        ReadCase{"Array", R"(["RED"])", defaults}, ReadCase{"Empty", "", defaults},
        ReadCase{"InvalidUtf8", "{\"accent\":\"RED\xC3\"}", defaults},
        ReadCase{"NulInside", std::string("{\"accent\":\"RED\"\0}", 17), defaults}),
    [](const auto& info) { return std::string(info.param.label); });

// set_accent accepts lower-case input and stores it upper-case, keeps the existing tabScale, drops
// the unknown member and answers null.
TEST_F(AppearanceTest, SetAccentStoresUpperCaseCompactAndKeepsTheTabScale) {
    test::write_text(file(), R"({"accent":"GOLD","custom":"#000000","tabScale":120,"x":1})");
    ASSERT_EQ(invoke("set_accent", {{"accent", "purple"}, {"custom", "#55ffff"}}), Json(nullptr));
    EXPECT_EQ(test::read_text(file()), R"({"accent":"PURPLE","custom":"#55FFFF","tabScale":120})");
    EXPECT_FALSE(std::filesystem::exists(data() / "appearance.json.tmp"));
}

// Without an earlier file there is no tabScale to keep, so none is written.
TEST_F(AppearanceTest, SetAccentWithoutFileWritesNoTabScale) {
    ASSERT_EQ(invoke("set_accent", {{"accent", "CUSTOM"}, {"custom", "#12aB9f"}}), Json(nullptr));
    EXPECT_EQ(test::read_text(file()), R"({"accent":"CUSTOM","custom":"#12AB9F"})");
    EXPECT_EQ(accent(), R"({"accent":"CUSTOM","custom":"#12AB9F"})");
}

struct BadColour {
    const char* label;
    std::string accent;
    std::string custom;
};

class BadColourTest : public AppearanceTest, public ::testing::WithParamInterface<BadColour> {};

// Each rejected pair answers "unknown colour" and leaves the file untouched. The custom colour is
// checked even with a preset accent, and setting is stricter than reading: a three-digit colour or
// a trailing space fails here.
TEST_P(BadColourTest, FailsWithUnknownColourAndLeavesTheFile) {
    const auto& c = GetParam();
    const std::string before = R"({"accent":"GOLD","custom":"#55FFFF","tabScale":80})";
    test::write_text(file(), before);
    EXPECT_EQ(invoke("set_accent", {{"accent", c.accent}, {"custom", c.custom}}),
              CommandResult(std::unexpected("unknown colour")));
    EXPECT_EQ(test::read_text(file()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadColourTest,
                         ::testing::Values(BadColour{"LetterBeyondF", "CUSTOM", "#55FFGG"},
                                           BadColour{"PresetWithoutHash", "AQUA", "55FFFF"},
                                           BadColour{"PresetWithShortColour", "RED", "#FFF"},
                                           BadColour{"SevenDigits", "AQUA", "#55FFFF0"},
                                           BadColour{"EmptyCustom", "AQUA", ""},
                                           BadColour{"UnknownAccent", "TEAL", "#55FFFF"},
                                           BadColour{"EmptyAccent", "", "#55FFFF"},
                                           BadColour{"AccentWithSpace", "GOLD ", "#55FFFF"}),
                         [](const auto& info) { return std::string(info.param.label); });

struct ScaleCase {
    uint32_t given;
    uint32_t stored;
};

class TabScaleTest : public AppearanceTest, public ::testing::WithParamInterface<ScaleCase> {};

// The scale is clamped into 50 to 150 when set: 0 and 49 become 50, 151 and 4294967295 become 150.
// The colours are saved in their normalised form and the unknown member is dropped.
TEST_P(TabScaleTest, StoresTheClampedScaleWithTheColoursAsRead) {
    // Odd values in the file are replaced by their normalised form.
    test::write_text(file(), R"({"custom":"#abcdef","accent":"gold","other":true})");
    ASSERT_EQ(invoke("set_tab_scale", {{"scale", GetParam().given}}), Json(nullptr));
    EXPECT_EQ(test::read_text(file()), R"({"accent":"GOLD","custom":"#ABCDEF","tabScale":)" +
                                           std::to_string(GetParam().stored) + "}");
}

INSTANTIATE_TEST_SUITE_P(Scales, TabScaleTest,
                         ::testing::Values(ScaleCase{0, 50}, ScaleCase{49, 50}, ScaleCase{50, 50},
                                           ScaleCase{51, 51}, ScaleCase{149, 149},
                                           ScaleCase{150, 150}, ScaleCase{151, 150},
                                           ScaleCase{1000, 150}, ScaleCase{4294967295u, 150}));

// tabScale appears in the answer only once something has stored it.
TEST_F(AppearanceTest, TabScaleAppearsOnlyOnceSet) {
    test::write_text(file(), R"({"accent":"RED","custom":"#55FFFF"})");
    EXPECT_EQ(accent(), R"({"accent":"RED","custom":"#55FFFF"})");
    ASSERT_TRUE(invoke("set_tab_scale", {{"scale", 120u}}).has_value());
    EXPECT_EQ(accent(), R"({"accent":"RED","custom":"#55FFFF","tabScale":120})");
}

// The broken file reads as defaults, so the save writes default colours plus the new scale.
TEST_F(AppearanceTest, BrokenFileIsReplacedByTheNextSave) {
    test::write_text(file(), R"({"accent":)");
    ASSERT_TRUE(invoke("set_tab_scale", {{"scale", 70u}}).has_value());
    EXPECT_EQ(test::read_text(file()), R"({"accent":"AQUA","custom":"#55FFFF","tabScale":70})");
}

// Each scale is rejected by prepare, before the command body runs, so the file is never created.
// The scale must be a non-negative integer below 4294967296.
TEST_F(AppearanceTest, MistypedScaleIsRejectedBeforeTheBody) {
    for (const Json& scale : {Json(-1), Json(2.5), Json("3"), Json(4294967296ull)}) {
        auto call = test::data_table().prepare("set_tab_scale", {{"scale", scale}});
        EXPECT_FALSE(call.has_value()) << scale;
    }
    EXPECT_FALSE(std::filesystem::exists(file()));
}

// Unlike the app settings commands, get_accent also fails when the data folder is unknown.
TEST_F(AppearanceTest, UnknownDataFolderFailsAllThree) {
    set_env("LOCALAPPDATA", std::nullopt);
    const CommandResult missing = std::unexpected(data_folder_missing);
    EXPECT_EQ(invoke("get_accent"), missing);
    EXPECT_EQ(invoke("set_accent", {{"accent", "RED"}, {"custom", "#55FFFF"}}), missing);
    EXPECT_EQ(invoke("set_tab_scale", {{"scale", 100u}}), missing);
}

TEST_F(AppearanceTest, FailedSaveAnswersTheSystemErrorAndKeepsTheOldFile) {
    test::write_text(file(), R"({"accent":"RED"})");
    // A folder named like the temporary file makes the write fail before the rename.
    std::filesystem::create_directories(data() / "appearance.json.tmp");
    // The error text comes from the failed write and must not be empty; the old file is left as it
    // was.
    auto answer = invoke("set_accent", {{"accent", "GOLD"}, {"custom", "#55FFFF"}});
    ASSERT_FALSE(answer.has_value());
    EXPECT_FALSE(answer.error().empty());
    EXPECT_EQ(test::read_text(file()), R"({"accent":"RED"})");
}

} // namespace
} // namespace norvane
