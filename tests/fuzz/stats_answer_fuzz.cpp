// The stats answer reader: never fails on whatever the service sends, and gives stats only for an
// entry whose status is exactly "ok".
// fuzz-source: data/stats_client.cpp
// fuzz-source: data/http_client.cpp
// fuzz-source: data/linux/curl_functions.linux.cpp
// fuzz-sample:
// {"players":{"0123abcd":{"status":"ok","stats":{"star":120,"fkdr":2.5,"winstreak":null}}}}
// fuzz-sample:
// {"players":{"0123abcd":{"status":"error","stats":{"rank":"S","elo":1500}},"x":1},"more":[1,{"a":"b"}]}
#include "data/stats_client.h"
#include "tests/fuzz/fuzz_support.h"

using namespace norvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto stats = read_stats_answer(body, "0123abcd").stats;
    if (!stats) return 0;
    // Whatever came through can be sent on to the page.
    (void)dump_compact(*stats);
    const Json answer = Json::parse(body, nullptr, false);
    FUZZ_CHECK(!answer.is_discarded());
    const Json& entry = answer.at("players").at("0123abcd");
    FUZZ_CHECK(entry.at("status") == "ok" && entry.contains("stats"));
    return 0;
}
