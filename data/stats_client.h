// Requests to the maker's stats service: Hypixel and Ranked stats of one player or of many,
// and whether the service is up. Every failure gives no stats / down, never an error.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/identity.h"
#include "core/json.h"
#include "data/http_client.h"

namespace norvane {

// Sent on the two stats requests only.
inline constexpr const char* client_header = "X-Norvane-Client: app/" NORVANE_VERSION;

// What one stats request brought back: whether the service answered at all, and the stats.
struct StatsReply {
    bool answered = false;     // a stats answer arrived (it may still hold no stats)
    std::optional<Json> stats; // the player's stats, when the answer had them
};

// What one stats request for many players brought back.
struct StatsAnswer {
    bool answered = false;               // an object with a `players` object arrived
    std::map<std::string, Json> players; // its entries that are objects, by key
    std::string retry_after;             // the answer's Retry-After header, if any
};

// POST /v1/players for one UUID; `stats` is the entry keyed by that UUID.
StatsReply request_hypixel_stats(const HttpClient& client, std::string_view origin,
                                 const std::string& uuid);

// POST /v1/players for many UUIDs at once; the entries are keyed by UUID.
StatsAnswer request_hypixel_stats_batch(const HttpClient& client, std::string_view origin,
                                        const std::vector<std::string>& uuids);

// POST /v1/rbw for one name; `stats` is the entry keyed by the lower-cased name.
StatsReply request_ranked_stats(const HttpClient& client, std::string_view origin,
                                const std::string& name);

// Reads a stats answer body: answered when it is an object with a `players` object; the stats
// are players[key]'s when its status is exactly "ok".
StatsReply read_stats_answer(std::string_view body, const std::string& key);

// Reads a stats answer body whole: answered when it is an object with a `players` object.
StatsAnswer read_stats_answer(std::string_view body);

// An entry's stats: its `stats` member when its status is exactly "ok".
std::optional<Json> entry_stats(const Json& entry);

// GET /v1/health with its own 6 s client: true on a 2xx status.
bool check_service_health(std::string_view origin);

} // namespace norvane
