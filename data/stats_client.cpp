#include "data/stats_client.h"

#include <algorithm>

namespace norvane {

namespace {

// Deeper answers are refused: copying or encoding them would recurse once per level.
constexpr int max_answer_depth = 512;

// Parses an answer body; discarded when it is not JSON or nests past the limit.
Json parse_answer(std::string_view body) {
    bool too_deep = false;
    auto callback = [&](int depth, Json::parse_event_t event, Json&) {
        const bool opens = event == Json::parse_event_t::object_start ||
                           event == Json::parse_event_t::array_start;
        if (opens && depth >= max_answer_depth) too_deep = true;
        return !too_deep;
    };
    Json answer = Json::parse(body.begin(), body.end(), callback, /*allow_exceptions=*/false);
    return too_deep ? Json(Json::value_t::discarded) : answer;
}

std::optional<Json> post_stats(const HttpClient& client, std::string_view origin,
                               std::string_view path, const char* member, const std::string& value,
                               const std::string& key) {
    Json body = Json::object();
    body[member] = Json::array({value});
    HttpRequest request;
    request.method = "POST";
    request.url = std::string(origin) + std::string(path);
    request.headers = {client_header, "Content-Type: application/json"};
    request.body = dump_compact(body);
    auto answer = client.send(request);
    if (!answer) return std::nullopt;
    // The status code plays no part: a valid stats body counts whatever it is.
    return stats_from_answer(answer->body, key);
}

} // namespace

std::optional<Json> stats_from_answer(std::string_view body, const std::string& key) {
    Json answer = parse_answer(body);
    if (answer.is_discarded() || !answer.is_object()) return std::nullopt;
    auto players = answer.find("players");
    if (players == answer.end() || !players->is_object()) return std::nullopt;
    auto entry = players->find(key);
    if (entry == players->end() || !entry->is_object()) return std::nullopt;
    auto status = entry->find("status");
    if (status == entry->end() || !status->is_string() || status->get<std::string>() != "ok")
        return std::nullopt;
    auto stats = entry->find("stats");
    if (stats == entry->end()) return std::nullopt;
    return *stats;
}

std::optional<Json> fetch_hypixel_stats(const HttpClient& client, std::string_view origin,
                                        const std::string& uuid) {
    return post_stats(client, origin, "/v1/players", "uuids", uuid, uuid);
}

std::optional<Json> fetch_ranked_stats(const HttpClient& client, std::string_view origin,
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
