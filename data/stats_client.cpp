#include "data/stats_client.h"

#include <algorithm>

namespace norvane {

namespace {

StatsReply post_stats(const HttpClient& client, std::string_view origin, std::string_view path,
                      const char* member, const std::string& value, const std::string& key) {
    Json body = Json::object();
    body[member] = Json::array({value});
    HttpRequest request;
    request.method = "POST";
    request.url = std::string(origin) + std::string(path);
    request.headers = {client_header, "Content-Type: application/json"};
    request.body = dump_compact(body);
    auto answer = client.send(request);
    if (!answer) return {};
    // The status code plays no part: a valid stats body counts whatever it is.
    return read_stats_answer(answer->body, key);
}

} // namespace

StatsReply read_stats_answer(std::string_view body, const std::string& key) {
    // Deeply nested answers are refused: copying or encoding them recurses once per level.
    const auto answer = parse_json_bounded(body);
    if (!answer || !answer->is_object()) return {};
    auto players = answer->find("players");
    if (players == answer->end() || !players->is_object()) return {};
    StatsReply reply{true, std::nullopt};
    auto entry = players->find(key);
    if (entry == players->end() || !entry->is_object()) return reply;
    auto status = entry->find("status");
    if (status == entry->end() || !status->is_string() || status->get<std::string>() != "ok")
        return reply;
    auto stats = entry->find("stats");
    if (stats != entry->end()) reply.stats = *stats;
    return reply;
}

StatsReply request_hypixel_stats(const HttpClient& client, std::string_view origin,
                                 const std::string& uuid) {
    return post_stats(client, origin, "/v1/players", "uuids", uuid, uuid);
}

StatsReply request_ranked_stats(const HttpClient& client, std::string_view origin,
                                const std::string& name) {
    std::string key = name;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
    });
    return post_stats(client, origin, "/v1/rbw", "names", name, key);
}

bool check_service_health(std::string_view origin) {
    auto client = HttpClient::create({std::chrono::seconds(6), app_user_agent});
    if (!client) return false;
    HttpRequest request;
    request.url = std::string(origin) + "/v1/health";
    request.status_only = true;
    auto answer = client->send(request);
    return answer && answer->status >= 200 && answer->status <= 299;
}

} // namespace norvane
