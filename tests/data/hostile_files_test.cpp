// Damaged or hostile files in the data folder: every reader answers, none fails or crashes.
#include <cstdint>
#include <functional>

#include "tests/data/invoke.h"
#include "tests/support/temp_env.h"

namespace norvane {
namespace {

using test::invoke;

// 50u << 20 is 50 × 1,048,576 = 52,428,800 bytes, the size the large cases are built to.
constexpr size_t fifty_mb = 50u << 20;

// Joins count copies of unit. Reserving unit.size() * count first gives one allocation, even for
// the array case, which asks for 26,214,400 copies of "1,".
std::string repeat(std::string_view unit, size_t count) {
    std::string out;
    out.reserve(unit.size() * count);
    for (size_t i = 0; i < count; ++i)
        out += unit;
    return out;
}

// One damaged content, written the same way into four data files, with what get_keys and
// live_lobby are expected to answer for it.
struct Hostile {
    const char* label;
    std::function<std::string()> make;
    std::string keys_status; // get_keys' status for urchin
    bool lobby_text;         // live_lobby hands the text back (else null)
};

class HostileFilesTest : public test::TempEnvTest, public ::testing::WithParamInterface<Hostile> {};

// Each command must answer, not be rejected, and fall back to its default when its file cannot be
// read. The accent default is the same in every case.
TEST_P(HostileFilesTest, ReadersAnswerTheirDefaults) {
    const auto& c = GetParam();
    const std::string content = c.make();
    for (const char* name : {"keys.json", "appearance.json", "live.json", "me.json"})
        test::write_text(data() / name, content);

    // None of the files names a player.
    EXPECT_EQ(invoke("my_name"), CommandResult(Json(nullptr)));

    auto keys = invoke("get_keys");
    ASSERT_TRUE(keys.has_value());
    // keys_status is "UNCHECKED" only where the content still reads as a record holding a valid
    // urchin key. Every other content reads as "NONE".
    EXPECT_EQ(keys->at(0)["status"], c.keys_status);

    auto accent = invoke("get_accent");
    ASSERT_TRUE(accent.has_value());
    EXPECT_EQ(dump_compact(*accent), R"({"accent":"AQUA","custom":"#55FFFF"})");

    auto lobby = invoke("live_lobby");
    ASSERT_TRUE(lobby.has_value());
    if (c.lobby_text) {
        ASSERT_TRUE(lobby->is_string());
        // live_lobby hands back the text as it is, so its length equals the bytes written. For the
        // fifty-megabyte string case that is 19 + 52,428,800 + 3 = 52,428,822.
        EXPECT_EQ(lobby->get_ref<const std::string&>().size(), content.size());
    } else {
        EXPECT_TRUE(lobby->is_null());
    }

    // The next save replaces the damage with a valid file.
    ASSERT_TRUE(invoke("set_key", {{"provider", "urchin"}, {"key", "abcdefgh"}}).has_value());
    // Both saves must succeed over the damaged files. The reads below then see the saved values,
    // with tabScale added after the default accent members.
    ASSERT_TRUE(invoke("set_tab_scale", {{"scale", 90u}}).has_value());
    EXPECT_EQ(invoke("get_keys")->at(0)["status"], "UNCHECKED");
    EXPECT_EQ(dump_compact(*invoke("get_accent")),
              R"({"accent":"AQUA","custom":"#55FFFF","tabScale":90})");
}

// mingw's GCC 12 sees a false overlap in some of these concatenations once inlined
// (-Wrestrict); the strings are fresh temporaries.
#pragma GCC diagnostic ignored "-Wrestrict"
INSTANTIATE_TEST_SUITE_P(
    Files, HostileFilesTest,
    ::testing::Values(
        Hostile{"FiftyMegabyteString",
                [] { return R"({"keys":{"urchin":")" + std::string(fifty_mb, 'a') + R"("}})"; },
                "NONE", true},
        Hostile{"FiftyMegabyteArray", [] { return "[" + repeat("1,", fifty_mb / 2) + "1]"; },
                "NONE", true},
        Hostile{"FiftyMegabytesOfOpenBrackets", [] { return std::string(fifty_mb, '['); }, "NONE",
                true},
        Hostile{"MillionDeepArrays",
                [] { return std::string(1'000'000, '[') + std::string(1'000'000, ']'); }, "NONE",
                true},
        Hostile{"DeepObjectsInAMember",
                [] {
                    // 100,000 nested objects as the value of keys are too deep to read, so the
                    // whole file reads as NONE rather than being partly kept.
                    return R"({"keys":)" + repeat(R"({"a":)", 100'000) + "1" +
                           std::string(100'000, '}') + "}";
                },
                "NONE", true},
        Hostile{"NestingWithinReasonIsStillRead",
                [] {
                    // 400 levels of arrays under an unrelated member are still read, so the urchin
                    // key survives as UNCHECKED.
                    return R"({"keys":{"urchin":"abcdefgh"},"x":)" + std::string(400, '[') +
                           std::string(400, ']') + "}";
                },
                "UNCHECKED", true},
        Hostile{"BracketsInsideStringsDoNotCount",
                [] {
                    // The 5000 brackets, an escaped quote and one more bracket all sit inside one
                    // string value that then closes, so they add no nesting and the key is read.
                    return R"({"keys":{"urchin":"abcdefgh"},"x":")" + std::string(5000, '[') +
                           R"(\"["})";
                },
                "UNCHECKED", true},
        Hostile{"OnlyNulBytes", [] { return std::string(4096, '\0'); }, "NONE", true},
        Hostile{"NulAfterValidRecord",
                [] { return std::string(R"({"keys":{"urchin":"abcdefgh"}})") + '\0' + "junk"; },
                "NONE", true},
        Hostile{"InvalidUtf8", [] { return std::string(1 << 20, '\xFF'); }, "NONE", false},
        Hostile{"RandomBytes",
                [] {
                    // Fills 262,144 bytes from an xorshift sequence. The fixed seed gives the same
                    // bytes on every run, and each byte is the low eight bits of the state. As
                    // with the invalid UTF-8 case, live_lobby is expected to answer null.
                    std::string bytes(256 * 1024, '\0');
                    uint64_t x = 0x9E3779B97F4A7C15ull;
                    for (char& b : bytes) {
                        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
                        b = static_cast<char>(x);
                    }
                    return bytes;
                },
                "NONE", false}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace norvane
