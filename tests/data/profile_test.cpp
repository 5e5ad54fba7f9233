/*
 * Tests look_up_profile and the profile commands against one loopback server that stands in for
 * the name lookup, both stats services and the avatar service, told apart by request path.
 * ProfileTest::look_up serves the replies held in services, records the requests, and returns the
 * record, so a test changes services first to shape the replies. The tests expect the record's
 * members in a fixed order: name, hypixel, ranked, noAccount, head, unanswered. unanswered lists
 * only the parts whose service gave no answer, which is kept apart from parts that have no data.
 * The name rule, base64 and my_name reading me.json are checked alongside.
 */
#include "data/profile.h"

#include <gtest/gtest.h>

#include "core/command_table.h"
#include "data/name_rule.h"
#include "tests/fixtures/loopback_server.h"
#include "tests/support/temp_env.h"

using namespace norvane;
using norvane::test::LoopbackServer;
using norvane::test::Reply;
using norvane::test::SeenRequest;

namespace {

// The same 32-character id appears in the lookup reply, the stats reply and the avatar path, so a
// found player's replies line up.
const std::string uuid = "069a79f444e94726a5befca90e38aaf5";

// One fake for all three services: the paths tell them apart.
struct Services {
    // The default replies answer every part, so each test changes only the service it is about.
    Reply lookup{200, R"({"id":")" + uuid + R"(","name":"Notch"})"};
    bool lookup_down = false;
    // Stats for a found player are keyed by the looked-up id, while ranked's reply is keyed by the
    // lower-case name.
    Reply hypixel{200, R"({"players":{")" + uuid + R"(":{"status":"ok","stats":{"star":7}}}})"};
    Reply ranked{200, R"({"players":{"notch":{"status":"ok","stats":{"elo":900}}}})"};
    // A 4-byte body; its base64 form is the head expected in the full lookup.
    Reply avatar{200, std::string("\x89PNG", 4), "image/png"};
};

class ProfileTest : public norvane::test::TempEnvTest {
  protected:
    // Routes by path: unknown paths get 404. When lookup_down is set, the lookup origin is taken
    // from a second server that goes out of scope before the lookup runs;
    // UnreachableLookupStillAsksForRankedStats expects that lookup to count as no answer. The
    // second of the three origins is the one used for the name lookup.
    Json look_up(const std::string& name) {
        LoopbackServer server([this](const SeenRequest& r) {
            if (r.path.starts_with("/users/profiles/minecraft/")) return services.lookup;
            if (r.path == "/v1/players") return services.hypixel;
            if (r.path == "/v1/rbw") return services.ranked;
            if (r.path.starts_with("/avatar/")) return services.avatar;
            return Reply{404, ""};
        });
        std::string mojang = server.origin();
        if (services.lookup_down) {
            LoopbackServer gone([](const SeenRequest&) { return Reply{}; });
            mojang = gone.origin();
        }
        auto record = look_up_profile(name, {server.origin(), mojang, server.origin()});
        // Only the main server's requests are kept, so an unreachable lookup leaves no entry in
        // seen.
        seen = server.requests();
        EXPECT_TRUE(record) << (record ? "" : record.error());
        // On an error the test fails with its message and gets an empty Json back, so later
        // subscripts compare against nulls.
        return record ? *record : Json();
    }
    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (const auto& r : seen)
            out.push_back(r.method + " " + r.path);
        return out;
    }
    Services services;
    std::vector<SeenRequest> seen;
};

// The given name is trimmed before it is looked up, and the record takes the lookup's spelling.
// The four requests come in a fixed order: lookup, stats, ranked stats, avatar.
TEST_F(ProfileTest, FullLookupInOrderWithRecordMembersInOrder) {
    Json record = look_up("  notch \t");
    EXPECT_EQ(
        dump_compact(record),
        R"({"name":"Notch","hypixel":{"star":7},"ranked":{"elo":900},"noAccount":false,"head":"data:image/png;base64,iVBORw==","unanswered":[]})");
    EXPECT_EQ(paths(),
              (std::vector<std::string>{"GET /users/profiles/minecraft/notch", "POST /v1/players",
                                        "POST /v1/rbw", "GET /avatar/" + uuid + "/64"}));
    // The Ranked request uses Mojang's spelling.
    EXPECT_EQ(seen[2].body, R"({"names":["Notch"]})");
    // Only the stats requests identify the client.
    EXPECT_FALSE(seen[0].has("x-norvane-client"));
    EXPECT_TRUE(seen[1].has("x-norvane-client"));
    EXPECT_TRUE(seen[2].has("x-norvane-client"));
    EXPECT_FALSE(seen[3].has("x-norvane-client"));
    for (const auto& r : seen)
        EXPECT_EQ(r.header("user-agent"), "Norvane-app/1.0.0");
}

TEST_F(ProfileTest, UnicodeWhiteSpaceAroundTheNameIsRemoved) {
    // No-break space before, ideographic space and a line break after.
    Json record = look_up("\xC2\xA0Notch\xE3\x80\x80\n");
    EXPECT_EQ(record["name"], "Notch");
    ASSERT_FALSE(seen.empty());
    // The trimmed name goes into the lookup path as typed; case is left to the service.
    EXPECT_EQ(paths()[0], "GET /users/profiles/minecraft/Notch");
}

// An id holding path and query characters goes into the stats body unchanged, but in the avatar
// path it is percent-encoded into one segment. The stats reply has empty stats for it, so hypixel
// is an empty object.
TEST_F(ProfileTest, LookupIdStaysOnePathSegmentOfTheFaceAddress) {
    const std::string odd = "../../v1/crash?x=1#y";
    services.lookup = Reply{200, R"({"id":")" + odd + R"(","name":"Notch"})"};
    services.hypixel = Reply{200, R"({"players":{")" + odd + R"(":{"status":"ok","stats":{}}}})"};
    Json record = look_up("Notch");
    EXPECT_EQ(record["hypixel"], Json::object());
    EXPECT_TRUE(record["head"].is_string());
    ASSERT_EQ(seen.size(), 4u);
    // The stats service gets the id as it came; the face address cannot be steered by it.
    EXPECT_EQ(seen[1].body, R"({"uuids":[")" + odd + R"("]})");
    EXPECT_EQ(paths()[3], "GET /avatar/%2E%2E%2F%2E%2E%2Fv1%2Fcrash%3Fx%3D1%23y/64");
}

struct NoAccountCase {
    const char* label;
    int status;
};

class NoAccount : public ProfileTest, public ::testing::WithParamInterface<NoAccountCase> {};

// A 404 or 204 lookup means no account. No stats or avatar request follows, ranked is still asked
// with the given name, noAccount is true, and nothing is unanswered.
TEST_P(NoAccount, StillAsksForRankedStatsWithTheGivenName) {
    services.lookup = Reply{GetParam().status, ""};
    services.ranked = Reply{200, R"({"players":{"ghost_1":{"status":"ok","stats":{"elo":1}}}})"};
    Json record = look_up("Ghost_1");
    EXPECT_EQ(
        dump_compact(record),
        R"({"name":"Ghost_1","hypixel":null,"ranked":{"elo":1},"noAccount":true,"head":null,"unanswered":[]})");
    EXPECT_EQ(paths(),
              (std::vector<std::string>{"GET /users/profiles/minecraft/Ghost_1", "POST /v1/rbw"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, NoAccount,
                         ::testing::Values(NoAccountCase{"notFound", 404},
                                           NoAccountCase{"noContent", 204}),
                         [](const auto& info) { return std::string(info.param.label); });

// With no lookup answer, name and hypixel are unanswered but noAccount stays false. Only the
// ranked request reaches the main server, and it carries the given name.
TEST_F(ProfileTest, UnreachableLookupStillAsksForRankedStats) {
    services.lookup_down = true;
    services.ranked = Reply{200, R"({"players":{"notch":{"status":"ok","stats":{"elo":3}}}})"};
    Json record = look_up("notch");
    EXPECT_EQ(
        dump_compact(record),
        R"({"name":"notch","hypixel":null,"ranked":{"elo":3},"noAccount":false,"head":null,"unanswered":["name","hypixel"]})");
    EXPECT_EQ(paths(), (std::vector<std::string>{"POST /v1/rbw"}));
}

// A 500 reply is ignored even though its body would parse, so the given name is kept and no
// account is assumed.
TEST_F(ProfileTest, LookupServerErrorIsNotNoAccount) {
    services.lookup = Reply{500, R"({"id":"x","name":"Y"})"};
    Json record = look_up("notch");
    EXPECT_EQ(record["noAccount"], false);
    EXPECT_EQ(record["name"], "notch");
    EXPECT_TRUE(record["hypixel"].is_null());
}

// A 200 reply that is not JSON counts the same as no answer: the name stays as given, with no
// account assumed and no avatar request.
TEST_F(ProfileTest, LookupBodyThatDoesNotParseKeepsTheGivenName) {
    services.lookup = Reply{200, "not json"};
    Json record = look_up("notch");
    EXPECT_EQ(record["name"], "notch");
    EXPECT_EQ(record["noAccount"], false);
    EXPECT_TRUE(record["head"].is_null());
}

// "No stats" and "no answer" differ: only a part whose service did not answer is listed.
struct AnswerCase {
    const char* label;
    bool lookup_down;
    Reply lookup;
    Reply hypixel;
    Reply ranked;
    // The expected unanswered list as compact JSON text.
    const char* unanswered;
    bool has_hypixel;
};

class Unanswered : public ProfileTest, public ::testing::WithParamInterface<AnswerCase> {};

// Besides the list, every case checks that unanswered is added as the last member without
// reordering the others.
TEST_P(Unanswered, ListsThePartsWhoseServiceGaveNoAnswer) {
    const AnswerCase& c = GetParam();
    services.lookup_down = c.lookup_down;
    services.lookup = c.lookup;
    services.hypixel = c.hypixel;
    services.ranked = c.ranked;
    Json record = look_up("notch");
    EXPECT_EQ(dump_compact(record["unanswered"]), c.unanswered);
    EXPECT_EQ(record["hypixel"].is_object(), c.has_hypixel);
    // The new member comes last; the record keeps its members and their order.
    std::vector<std::string> keys;
    for (const auto& [key, value] : record.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "hypixel", "ranked", "noAccount", "head",
                                              "unanswered"}));
}

// found matches uuid, so hypixel_ok's stats belong to the looked-up player.
const Reply found{200, R"({"id":")" + uuid + R"(","name":"notch"})"};
const Reply hypixel_ok{200,
                       R"({"players":{")" + uuid + R"(":{"status":"ok","stats":{"star":7}}}})"};
const Reply no_entry{200, R"({"players":{}})"};
// The player is present but its status is not "ok". That still counts as an answer, with no stats.
const Reply not_ok{200, R"({"players":{"notch":{"status":"unknown"}}})"};
// A 503 with a non-JSON body, used for a service that gives no answer.
const Reply down{503, "<html>Service Unavailable</html>"};

// A lookup answer of no account is an answer, while a lookup 500 leaves hypixel unanswered too,
// since no id means no stats request.
INSTANTIATE_TEST_SUITE_P(
    Cases, Unanswered,
    ::testing::Values(
        AnswerCase{"allAnswered", false, found, hypixel_ok, not_ok, "[]", true},
        // The service answered, with nobody in it: that is "no stats", not "no answer".
        AnswerCase{"statsAnswerWithoutThePlayer", false, found, no_entry, no_entry, "[]", false},
        AnswerCase{"noAccountIsAnAnswer", false, Reply{404, ""}, hypixel_ok, no_entry, "[]", false},
        AnswerCase{"statsServiceDown", false, found, down, down, R"(["hypixel","ranked"])", false},
        AnswerCase{"statsBodyNotJson", false, found, Reply{200, "oops"}, no_entry, R"(["hypixel"])",
                   false},
        // Without the lookup there is no UUID: the Hypixel stats are not known either.
        AnswerCase{"lookupServerError", false, Reply{500, ""}, hypixel_ok, no_entry,
                   R"(["name","hypixel"])", false},
        AnswerCase{"everythingUnreachable", true, found, down, down,
                   R"(["name","hypixel","ranked"])", false}),
    [](const auto& info) { return std::string(info.param.label); });

struct FaceCase {
    const char* label;
    int status;
    size_t bytes;
    bool embedded;
};

class Face : public ProfileTest, public ::testing::WithParamInterface<FaceCase> {};

// The avatar is embedded only on a 2xx reply with fewer than 200,000 bytes, as these cases set the
// limit. The body is labelled image/jpeg, yet the expected data URL still says image/png.
TEST_P(Face, EmbeddedOnlyBelowTheSizeLimitOnSuccess) {
    const auto& c = GetParam();
    services.avatar = Reply{c.status, std::string(c.bytes, 'a'), "image/jpeg"};
    Json record = look_up("Notch");
    if (c.embedded) {
        ASSERT_TRUE(record["head"].is_string());
        EXPECT_EQ(record["head"].get<std::string>(),
                  "data:image/png;base64," + base64_encode(std::string(c.bytes, 'a')));
    } else {
        EXPECT_TRUE(record["head"].is_null());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Face,
                         ::testing::Values(FaceCase{"justBelowLimit", 200, 199'999, true},
                                           FaceCase{"atLimit", 200, 200'000, false},
                                           FaceCase{"created201", 201, 10, true},
                                           FaceCase{"notFound", 404, 10, false}),
                         [](const auto& info) { return std::string(info.param.label); });

struct NameCase {
    const char* text;
    bool valid;
};

class NameRule : public ::testing::TestWithParam<NameCase> {};

// From these cases, a name is 3 to 16 characters of ASCII letters, digits and '_'.
// "a_23456789012345" is 16 characters and passes; one more character fails.
TEST_P(NameRule, LettersDigitsUnderscoreThreeToSixteen) {
    EXPECT_EQ(is_minecraft_name(GetParam().text), GetParam().valid) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Cases, NameRule,
                         ::testing::Values(NameCase{"abc", true}, NameCase{"ab", false},
                                           NameCase{"a_234567890123456", false},
                                           NameCase{"a_23456789012345", true},
                                           NameCase{"dash-name", false},
                                           NameCase{"J\xC3\xA9r\xC3\xB4me", false},
                                           NameCase{" abc", false}, NameCase{"", false}));

// Names that break the rule, including blank text that trims to nothing, are refused before any
// request is sent.
TEST_F(ProfileTest, BrokenNamesSendNothing) {
    for (const char* name : {"ab", "abcdefghijklmnopq", "has-hyphen", "   "}) {
        LoopbackServer server([](const SeenRequest&) { return Reply{}; });
        auto record = look_up_profile(name, {server.origin(), server.origin(), server.origin()});
        ASSERT_FALSE(record) << name;
        EXPECT_EQ(record.error(), "not a Minecraft name");
        EXPECT_TRUE(server.requests().empty());
    }
}

TEST(Base64, StandardAlphabetWithPadding) {
    EXPECT_EQ(base64_encode(""), "");
    EXPECT_EQ(base64_encode("f"), "Zg==");
    EXPECT_EQ(base64_encode("fo"), "Zm8=");
    EXPECT_EQ(base64_encode("foo"), "Zm9v");
    // Two bytes that produce the alphabet's '+' and '/' plus one padding character.
    EXPECT_EQ(base64_encode(std::string("\xfb\xff", 2)), "+/8=");
}

struct MeCase {
    const char* label;
    std::optional<std::string> file;
    std::optional<std::string> name;
};

class MyName : public norvane::test::TempEnvTest, public ::testing::WithParamInterface<MeCase> {};

// my_name answers the stored name only if it passes the name rule as written; a leading space is
// not trimmed here.
TEST_P(MyName, ValidStoredNameOrNull) {
    if (GetParam().file) norvane::test::write_text(data() / "me.json", *GetParam().file);
    EXPECT_EQ(my_name(), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MyName,
    ::testing::Values(MeCase{"underscore", R"({"name":"Mr_Bed","uuid":"x"})", "Mr_Bed"},
                      MeCase{"leadingSpace", R"({"name":" Mr_Bed"})", std::nullopt},
                      MeCase{"twoChars", R"({"name":"ab"})", std::nullopt},
                      MeCase{"number", R"({"name":12345})", std::nullopt},
                      MeCase{"missingMember", R"({"other":"Mr_Bed"})", std::nullopt},
                      MeCase{"broken", R"({"name":"Mr_Bed")", std::nullopt},
                      MeCase{"notAnObject", R"(["Mr_Bed"])", std::nullopt},
                      MeCase{"missingFile", std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ProfileTest, MyNameWithoutDataFolderIsNull) {
    set_env("LOCALAPPDATA", std::nullopt);
    EXPECT_EQ(my_name(), std::nullopt);
}

// my_profile runs async and my_name sync. A bad name passes prepare and is refused only when the
// call runs.
TEST_F(ProfileTest, CommandsAreRegisteredWithTheirKinds) {
    CommandTable table;
    register_profile_commands(table);
    ASSERT_NE(table.find("my_profile"), nullptr);
    EXPECT_EQ(table.find("my_profile")->runs, Runs::Async);
    ASSERT_NE(table.find("my_name"), nullptr);
    EXPECT_EQ(table.find("my_name")->runs, Runs::Sync);
    norvane::test::write_text(data() / "me.json", R"({"name":"Steve"})");
    auto call = table.prepare("my_name", Json::object());
    ASSERT_TRUE(call);
    EXPECT_EQ(call->run(), CommandResult(Json("Steve")));
    auto bad = table.prepare("my_profile", Json{{"name", "a b"}});
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->run(), CommandResult(std::unexpected(std::string("not a Minecraft name"))));
}

} // namespace
