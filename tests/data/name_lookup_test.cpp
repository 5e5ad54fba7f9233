/*
 * Checks look_up_names against a loopback server. The test expects all asked names to go out in
 * one POST to /profiles/minecraft, and only asked names to come back in uuids, matched without
 * regard to case and keyed in lower case. The answered flag separates a real reply from a failure,
 * and retry_after carries the Retry-After value the server sent.
 */
#include "data/name_lookup.h"

#include <gtest/gtest.h>

#include "tests/fixtures/loopback_server.h"

using namespace norvane;
using norvane::test::LoopbackServer;
using norvane::test::Reply;
using norvane::test::SeenRequest;

namespace {

// An 8-second timeout and the app's user agent, which the first test checks on the wire.
HttpClient lookup_client() {
    return HttpClient::create_or_fallback({std::chrono::seconds(8), app_user_agent});
}

TEST(NameBatchLookup, OneRequestForTheBatchAndOnlyNamesAskedAreKept) {
    LoopbackServer server([](const SeenRequest&) {
        // Spelled otherwise than asked, a name not asked, and entries missing a part.
        return Reply{200, R"([{"id":"u1","name":"steve_MC"},{"id":"u9","name":"Other"},)"
                          R"({"name":"Alex"},{"id":"u3"},"junk"])"};
    });
    const auto found =
        look_up_names(lookup_client(), server.origin(), {"Steve_Mc", "Alex", "Nick_Name"});
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].path, "/profiles/minecraft");
    EXPECT_EQ(seen[0].body, R"(["Steve_Mc","Alex","Nick_Name"])");
    EXPECT_EQ(seen[0].header("content-type"), "application/json");
    EXPECT_EQ(seen[0].header("user-agent"), "Norvane-app/1.0.0");
    // "steve_MC" matches the asked "Steve_Mc" without regard to case and is keyed "steve_mc".
    // "Other" was not asked, and entries lacking id or name, or that are not objects, are skipped.
    EXPECT_TRUE(found.answered);
    // Alex and Nick_Name have no account: the answer names none for them.
    EXPECT_EQ(found.uuids, (std::map<std::string, std::string>{{"steve_mc", "u1"}}));
}

struct FailureCase {
    const char* label;
    Reply reply;
    const char* retry_after;
};

class NameBatchFailure : public ::testing::TestWithParam<FailureCase> {};

// Rate limits, outages and odd bodies are no answer (never "no account"), whatever they hold.
TEST_P(NameBatchFailure, IsNoAnswer) {
    const auto& c = GetParam();
    LoopbackServer server([&](const SeenRequest&) { return c.reply; });
    const auto found = look_up_names(lookup_client(), server.origin(), {"Steve_Mc"});
    EXPECT_FALSE(found.answered);
    EXPECT_TRUE(found.uuids.empty());
    // retry_after is the header text as sent, "7", and empty where the reply had no Retry-After.
    EXPECT_EQ(found.retry_after, c.retry_after);
}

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

} // namespace
