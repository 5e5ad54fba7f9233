/*
 * Talks to the stats service. post_stats sends one POST whose JSON body is {member: [values]}, and
 * passes the reply to read_stats_answer, which keeps the object entries of its `players` member.
 * reply_for then picks one player's entry, and entry_stats takes that entry's stats only when its
 * status is "ok". The single-player requests and the batch share this path. The health check uses
 * its own client and decides by the status alone.
 */
#include "data/stats_client.h"

#include <algorithm>

namespace norvane {

namespace {

StatsAnswer post_stats(const HttpClient& client, std::string_view origin, std::string_view path,
                       const char* member, const std::vector<std::string>& values) {
    Json body = Json::object();
    body[member] = Json(values);
    HttpRequest request;
    request.method = "POST";
    request.url = std::string(origin) + std::string(path);
    request.headers = {client_header, "Content-Type: application/json"};
    request.body = dump_compact(body);
    auto answer = client.send(request);
    // No reply gives the default answer: not answered, no players, no Retry-After.
    if (!answer) return {};
    // The status code plays no part: a valid stats body counts whatever it is.
    StatsAnswer out = read_stats_answer(answer->body);
    out.retry_after = std::move(answer->retry_after);
    return out;
}

StatsReply reply_for(const StatsAnswer& answer, const std::string& key) {
    // `answered` is copied even when the key is missing, so "answered, no stats" means the service
    // replied without this player.
    StatsReply reply{answer.answered, std::nullopt};
    if (auto entry = answer.players.find(key); entry != answer.players.end())
        reply.stats = entry_stats(entry->second);
    return reply;
}

} // namespace

StatsAnswer read_stats_answer(std::string_view body) {
    // Deeply nested answers are refused: copying or encoding them recurses once per level.
    auto answer = parse_json_bounded(body);
    if (!answer || !answer->is_object()) return {};
    auto players = answer->find("players");
    if (players == answer->end() || !players->is_object()) return {};
    StatsAnswer out;
    out.answered = true;
    // Entries that are not objects are dropped; for example, {"players":{"a":{},"b":5}} keeps only
    // "a".
    for (auto& [key, entry] : players->items())
        if (entry.is_object()) out.players.emplace(key, std::move(entry));
    return out;
}

std::optional<Json> entry_stats(const Json& entry) {
    if (!entry.is_object()) return std::nullopt;
    auto status = entry.find("status");
    // The status must be exactly the string "ok"; "OK", a number or no status at all gives no
    // stats.
    if (status == entry.end() || !status->is_string() || status->get<std::string>() != "ok")
        return std::nullopt;
    auto stats = entry.find("stats");
    // Whatever `stats` holds, null included, is returned as it is.
    if (stats == entry.end()) return std::nullopt;
    return *stats;
}

StatsReply read_stats_answer(std::string_view body, const std::string& key) {
    return reply_for(read_stats_answer(body), key);
}

StatsReply request_hypixel_stats(const HttpClient& client, std::string_view origin,
                                 const std::string& uuid) {
    return reply_for(post_stats(client, origin, "/v1/players", "uuids", {uuid}), uuid);
}

StatsAnswer request_hypixel_stats_batch(const HttpClient& client, std::string_view origin,
                                        const std::vector<std::string>& uuids) {
    return post_stats(client, origin, "/v1/players", "uuids", uuids);
}

StatsReply request_ranked_stats(const HttpClient& client, std::string_view origin,
                                const std::string& name) {
    // Lower-cases ASCII letters only. The request sends the name as given, while the entry is read
    // by the lowered key: "Steve_1" is sent as is and read back as "steve_1".
    std::string key = name;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
    });
    return reply_for(post_stats(client, origin, "/v1/rbw", "names", {name}), key);
}

bool check_service_health(std::string_view origin) {
    // If the client cannot be created, the service counts as down.
    auto client = HttpClient::create({std::chrono::seconds(6), app_user_agent});
    if (!client) return false;
    HttpRequest request;
    request.url = std::string(origin) + "/v1/health";
    request.status_only = true;
    auto answer = client->send(request);
    // A 2xx status means up; no reply or any other status means down.
    return answer && answer->status >= 200 && answer->status <= 299;
}

} // namespace norvane
