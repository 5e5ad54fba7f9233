/*
 * Runs each request function of the stats client against a LoopbackServer that answers with a
 * scripted Reply and records every SeenRequest. The tests check what goes out (method, path,
 * compact JSON body, headers) and how the answer is read into the answered flag, stats, per-player
 * entries and Retry-After. A stats answer counts as answered whenever its body holds a players
 * object, whatever the status code, and stats come only from an entry whose status is exactly "ok"
 * and which has stats. Name lookups also need a success status and a JSON array. Health checks
 * look at the status alone.
 */
#include "data/stats_client.h"

#include <gtest/gtest.h>

#include "data/name_lookup.h"
#include "tests/fixtures/loopback_server.h"
#include "tests/support/temp_env.h"

using namespace norvane;
using norvane::test::LoopbackServer;
using norvane::test::Reply;
using norvane::test::SeenRequest;

namespace {

// Each test builds a fresh client with an 8-second limit and the app's user agent, which the
// header checks expect as "Norvane-app/1.0.0".
HttpClient profile_client() {
    return HttpClient::create_or_fallback({std::chrono::seconds(8), app_user_agent});
}

// A single ok entry for player 0123abcd; several tests compare its stats verbatim as
// {"star":120,"fkdr":2.5}.
const char* good_hypixel =
    R"({"players":{"0123abcd":{"status":"ok","stats":{"star":120,"fkdr":2.5}}}})";

// One row of the answer table: the status and body the server replies with, and the two outcomes
// expected from request_hypixel_stats.
struct AnswerCase {
    const char* label;
    int status;
    std::string body;
    bool has_stats;
    bool answered; // a stats answer, even one without this player, is an answer
};

class HypixelAnswer : public ::testing::TestWithParam<AnswerCase> {};

// Stats are compared only when the row expects them, because dereferencing an empty optional would
// be undefined.
TEST_P(HypixelAnswer, StatsOnlyForAnExactOkEntry) {
    const auto& c = GetParam();
    // The reply ignores the request, so only the row's status and body shape the outcome.
    LoopbackServer server([&](const SeenRequest&) { return Reply{c.status, c.body}; });
    const StatsReply reply = request_hypixel_stats(profile_client(), server.origin(), "0123abcd");
    EXPECT_EQ(reply.answered, c.answered);
    EXPECT_EQ(reply.stats.has_value(), c.has_stats);
    if (c.has_stats) {
        EXPECT_EQ(dump_compact(*reply.stats), R"({"star":120,"fkdr":2.5})");
    }
}

// The rows split the two flags apart: "status500StillCounts" shows the status code is ignored,
// while "statusOkInCapitals", "noStatus" and "otherPlayerOnly" are answered without stats because
// a players object exists. "noPlayers", "notJson" and "emptyBody" are not answered at all. The
// label doubles as the test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, HypixelAnswer,
    ::testing::Values(
        AnswerCase{"ok", 200, good_hypixel, true, true},
        AnswerCase{"status500StillCounts", 500, good_hypixel, true, true},
        AnswerCase{"statusError", 200,
                   R"({"players":{"0123abcd":{"status":"error","stats":{"star":1}}}})", false,
                   true},
        AnswerCase{"statusOkInCapitals", 200,
                   R"({"players":{"0123abcd":{"status":"OK","stats":{"star":1}}}})", false, true},
        AnswerCase{"noStatus", 200, R"({"players":{"0123abcd":{"stats":{"star":1}}}})", false,
                   true},
        AnswerCase{"okWithoutStats", 200, R"({"players":{"0123abcd":{"status":"ok"}}})", false,
                   true},
        AnswerCase{"otherPlayerOnly", 200,
                   R"({"players":{"ffff":{"status":"ok","stats":{"star":1}}}})", false, true},
        AnswerCase{"noPlayers", 200, R"({"data":{}})", false, false},
        AnswerCase{"notJson", 200, "<html>busy</html>", false, false},
        AnswerCase{"emptyBody", 502, "", false, false}),
    [](const auto& info) { return std::string(info.param.label); });

// One player still goes out as a POST with a one-element uuids list, plus the client, content-type
// and user-agent headers.
TEST(StatsRequests, HypixelSendsCompactBodyWithClientHeader) {
    LoopbackServer server([](const SeenRequest&) { return Reply{200, good_hypixel}; });
    request_hypixel_stats(profile_client(), server.origin(), "0123abcd");
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].path, "/v1/players");
    EXPECT_EQ(seen[0].body, R"({"uuids":["0123abcd"]})");
    EXPECT_EQ(seen[0].header("x-norvane-client"), "app/1.0.0");
    EXPECT_EQ(seen[0].header("content-type"), "application/json");
    EXPECT_EQ(seen[0].header("user-agent"), "Norvane-app/1.0.0");
}

// A 429 with a players object: a1 is an object with stats, b2 is an object without them, c3 is the
// number 7 and d4 is absent, so only a1 and b2 are kept.
TEST(StatsRequests, ManyPlayersInOneRequestEachEntryAsAnswered) {
    LoopbackServer server([](const SeenRequest&) {
        return Reply{429,
                     R"({"players":{"a1":{"status":"ok","stats":{"star":3},"rank":"VIP"},)"
                     R"("b2":{"status":"none"},"c3":7}})",
                     "application/json",
                     {"Retry-After: 12"}};
    });
    // All four ids are asked in a single request, in the order given.
    const StatsAnswer answer =
        request_hypixel_stats_batch(profile_client(), server.origin(), {"a1", "b2", "c3", "d4"});
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u) << "one request for every player";
    EXPECT_EQ(seen[0].path, "/v1/players");
    EXPECT_EQ(seen[0].body, R"({"uuids":["a1","b2","c3","d4"]})");
    EXPECT_EQ(seen[0].header("x-norvane-client"), "app/1.0.0");
    // The status code plays no part, as for one player; the wait it asks for is passed on.
    EXPECT_TRUE(answer.answered);
    EXPECT_EQ(answer.retry_after, "12");
    // Entries that are objects, whole (the rank beside the stats); none for c3 and d4.
    ASSERT_EQ(answer.players.size(), 2u);
    EXPECT_EQ(dump_compact(answer.players.at("a1")),
              R"({"status":"ok","stats":{"star":3},"rank":"VIP"})");
    // entry_stats pulls the stats member out of a kept entry; for a1 that is {"star":3}, while
    // b2's entry gives an empty result.
    EXPECT_EQ(dump_compact(*entry_stats(answer.players.at("a1"))), R"({"star":3})");
    EXPECT_FALSE(entry_stats(answer.players.at("b2"))) << "answered without stats";
}

// Two replies without a players object: a 503 plain-text body and a 200 whose JSON lacks players;
// neither is answered nor yields entries.
TEST(StatsRequests, ManyPlayersWithoutAValidAnswerAreNotAnswered) {
    for (const Reply& reply :
         {Reply{503, "busy", "text/plain", {"Retry-After: 30"}}, Reply{200, R"({"data":{}})"}}) {
        LoopbackServer server([&](const SeenRequest&) { return reply; });
        const StatsAnswer answer =
            request_hypixel_stats_batch(profile_client(), server.origin(), {"a1", "b2"});
        EXPECT_FALSE(answer.answered) << reply.body;
        EXPECT_TRUE(answer.players.empty());
        // Retry-After is passed on even when there is no answer, so the 503 case gives "30" and
        // the 200 case gives an empty string.
        EXPECT_EQ(answer.retry_after, reply.status == 503 ? "30" : "") << reply.body;
    }
}

// The profile lookup's batch form, the lobby's other request.
TEST(NameBatchLookup, OneRequestForTheBatchAndOnlyNamesAskedAreKept) {
    // The reply mixes a differently cased match, a name not asked, an entry without id, an entry
    // without name and a bare string.
    LoopbackServer server([](const SeenRequest&) {
        // Spelled otherwise than asked, a name not asked, and entries missing a part.
        return Reply{200, R"([{"id":"u1","name":"steve_MC"},{"id":"u9","name":"Other"},)"
                          R"({"name":"Alex"},{"id":"u3"},"junk"])"};
    });
    // Three names in one request, sent back exactly as spelled in a JSON array.
    const auto found =
        look_up_names(profile_client(), server.origin(), {"Steve_Mc", "Alex", "Nick_Name"});
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].path, "/profiles/minecraft");
    EXPECT_EQ(seen[0].body, R"(["Steve_Mc","Alex","Nick_Name"])");
    EXPECT_EQ(seen[0].header("content-type"), "application/json");
    EXPECT_EQ(seen[0].header("user-agent"), "Norvane-app/1.0.0");
    // "steve_MC" matches the asked "Steve_Mc" regardless of case and is kept under the lower-cased
    // key "steve_mc" with id u1. "Other" was not asked, the Alex entry has no id, and the rest are
    // dropped.
    EXPECT_TRUE(found.answered);
    // Alex and Nick_Name have no account: the answer names none for them.
    EXPECT_EQ(found.uuids, (std::map<std::string, std::string>{{"steve_mc", "u1"}}));
}

// One failing reply for the name lookup, with the Retry-After value expected to come through.
struct FailureCase {
    const char* label;
    Reply reply;
    const char* retry_after;
};

class NameBatchFailure : public ::testing::TestWithParam<FailureCase> {};

// Rate limits, outages and odd bodies are no answer (never "no account"), whatever they hold.
TEST_P(NameBatchFailure, IsNoAnswer) {
    const auto& c = GetParam();
    // The same scripted reply is given to any request.
    LoopbackServer server([&](const SeenRequest&) { return c.reply; });
    const auto found = look_up_names(profile_client(), server.origin(), {"Steve_Mc"});
    EXPECT_FALSE(found.answered);
    EXPECT_TRUE(found.uuids.empty());
    EXPECT_EQ(found.retry_after, c.retry_after);
}

// "rateLimited" carries a valid list yet is no answer because of its 429, and gives Retry-After
// "7". "notAList" is a single object rather than an array.
INSTANTIATE_TEST_SUITE_P(
    Cases, NameBatchFailure,
    ::testing::Values(FailureCase{"rateLimited",
                                  Reply{429,
                                        R"([{"id":"u1","name":"Steve_Mc"}])",
                                        "application/json",
                                        {"Retry-After: 7"}},
                                  "7"},
                      FailureCase{"serverError", Reply{503, "busy", "text/plain"}, ""},
                      FailureCase{"notAList", Reply{200, R"({"id":"u1","name":"Steve_Mc"})"}, ""},
                      FailureCase{"notJson", Reply{200, "<html>"}, ""}),
    [](const auto& info) { return std::string(info.param.label); });

// The name goes out unchanged ("Steve_X1") in a names list to /v1/rbw, but the answer is read
// under the lower-cased key "steve_x1".
TEST(StatsRequests, RankedSendsTheNameAsSpelledAndReadsTheLowerCasedEntry) {
    LoopbackServer server([](const SeenRequest&) {
        return Reply{200,
                     R"({"players":{"steve_x1":{"status":"ok","stats":{"rank":"S","elo":1500}}}})"};
    });
    auto stats = request_ranked_stats(profile_client(), server.origin(), "Steve_X1").stats;
    ASSERT_TRUE(stats);
    EXPECT_EQ(dump_compact(*stats), R"({"rank":"S","elo":1500})");
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, "/v1/rbw");
    EXPECT_EQ(seen[0].body, R"({"names":["Steve_X1"]})");
    EXPECT_EQ(seen[0].header("x-norvane-client"), "app/1.0.0");
}

// An entry keyed "Steve" is missed because the lookup uses "steve".
TEST(StatsRequests, RankedEntryNamedInCapitalsGivesNothing) {
    LoopbackServer server([](const SeenRequest&) {
        return Reply{200, R"({"players":{"Steve":{"status":"ok","stats":{"elo":1}}}})"};
    });
    EXPECT_FALSE(request_ranked_stats(profile_client(), server.origin(), "Steve").stats);
}

// The stats keep the member order z, a, m rather than a sorted one, and arrays and null pass
// through untouched.
TEST(StatsRequests, StatsKeepMemberOrderAndAnyValue) {
    LoopbackServer server([](const SeenRequest&) {
        return Reply{200,
                     R"({"players":{"u":{"status":"ok","stats":{"z":1,"a":[1,2],"m":null}}}})"};
    });
    auto stats = request_hypixel_stats(profile_client(), server.origin(), "u").stats;
    ASSERT_TRUE(stats);
    EXPECT_EQ(dump_compact(*stats), R"({"z":1,"a":[1,2],"m":null})");
}

// The server is destroyed at the end of the inner block, so the origin names a loopback port where
// nothing is expected to listen.
TEST(StatsRequests, UnreachableServiceGivesNothing) {
    std::string origin;
    {
        LoopbackServer gone([](const SeenRequest&) { return Reply{}; });
        origin = gone.origin();
    }
    EXPECT_FALSE(request_hypixel_stats(profile_client(), origin, "u").stats);
    EXPECT_FALSE(request_ranked_stats(profile_client(), origin, "u").answered);
}

// The server sends the headers and then never the body, so the request must give up within the
// client's limit and give no stats.
TEST(StatsRequests, AnswerNotCompleteWithinTheLimitGivesNothing) {
    LoopbackServer server([](const SeenRequest&) {
        Reply r{200, good_hypixel};
        r.stall_after_headers = true;
        return r;
    });
    EXPECT_FALSE(request_hypixel_stats(profile_client(), server.origin(), "0123abcd").stats);
}

TEST(StatsRequests, AnswerNestedPastAnyUseGivesNothing) {
    // Copying or encoding a value this deep would run out of stack.
    const std::string deep = std::string(1'000'000, '[') + std::string(1'000'000, ']');
    LoopbackServer server([&](const SeenRequest&) {
        return Reply{200, R"({"players":{"u":{"status":"ok","stats":)" + deep + "}}}"};
    });
    // A million levels of arrays must come back as no stats instead of exhausting the stack.
    EXPECT_FALSE(request_hypixel_stats(profile_client(), server.origin(), "u").stats);
    // Ordinary nesting still comes through.
    EXPECT_EQ(
        dump_compact(*read_stats_answer(
                          R"({"players":{"u":{"status":"ok","stats":{"a":[[[{"b":[1]}]]]}}}})", "u")
                          .stats),
        R"({"a":[[[{"b":[1]}]]]})");
}

// silent makes the server send nothing at all. body_never_comes sends headers announcing a "{}"
// body that never arrives.
struct HealthCase {
    const char* label;
    int status;
    bool silent;
    bool up;
    bool body_never_comes = false;
};

class Health : public ::testing::TestWithParam<HealthCase> {};

// Only a success status means up: 200 and 204 pass, 301 is not followed and counts as down, and
// silence counts as down.
TEST_P(Health, UpOnlyOnSuccessStatus) {
    const auto& c = GetParam();
    LoopbackServer server([&](const SeenRequest&) {
        // The "{}" body is given only when the stall is set, so the announced body length is never
        // met.
        Reply r{c.status, c.body_never_comes ? "{}" : ""};
        r.silent = c.silent;
        r.stall_after_headers = c.body_never_comes;
        return r;
    });
    EXPECT_EQ(check_service_health(server.origin()), c.up);
}

INSTANTIATE_TEST_SUITE_P(Cases, Health,
                         ::testing::Values(HealthCase{"ok200", 200, false, true},
                                           HealthCase{"noContent204", 204, false, true},
                                           HealthCase{"notFound404", 404, false, false},
                                           HealthCase{"unavailable503", 503, false, false},
                                           HealthCase{"redirect301", 301, false, false},
                                           HealthCase{"silence", 200, true, false},
                                           // Only the status counts, so a body is never waited for.
                                           HealthCase{"okBodyNeverComes", 200, false, true, true},
                                           HealthCase{"unavailableBodyNeverComes", 503, false,
                                                      false, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// Unlike the stats requests, health is a GET to /v1/health that carries the user agent but no
// x-norvane-client header.
TEST(HealthRequest, IsAPlainGetWithoutClientHeader) {
    LoopbackServer server([](const SeenRequest&) { return Reply{204, ""}; });
    ASSERT_TRUE(check_service_health(server.origin()));
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].path, "/v1/health");
    EXPECT_FALSE(seen[0].has("x-norvane-client"));
    EXPECT_EQ(seen[0].header("user-agent"), "Norvane-app/1.0.0");
}

// With nothing listening, the health check gives false.
TEST(HealthRequest, NothingListeningIsDown) {
    std::string origin;
    {
        LoopbackServer gone([](const SeenRequest&) { return Reply{}; });
        origin = gone.origin();
    }
    EXPECT_FALSE(check_service_health(origin));
}

class ProxyTest : public norvane::test::TempEnvTest {};

// http_proxy points at the loopback server and both spellings of no_proxy are cleared, so nothing
// bypasses the proxy. The proxy therefore sees the absolute URL as the request path.
TEST_F(ProxyTest, RequestsGoThroughTheProxyFromTheEnvironment) {
    LoopbackServer proxy([](const SeenRequest&) { return Reply{204, ""}; });
    set_env("http_proxy", proxy.origin());
    set_env("no_proxy", std::nullopt);
    set_env("NO_PROXY", std::nullopt);
    // The name does not resolve; only the proxy can answer for it.
    EXPECT_TRUE(check_service_health("http://stats.norvane.invalid"));
    auto seen = proxy.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, "http://stats.norvane.invalid/v1/health");
}

} // namespace
