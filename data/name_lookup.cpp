/*
 * Asks the profile service which account a name belongs to, one name with a GET or a batch with a
 * POST, and turns the reply into a NameLookup or a NameBatchLookup. Both read each returned
 * profile through read_profile, which keeps `id` and `name` only when they are strings. The single
 * lookup takes 204 and 404 as a firm "no account". The batch takes any 2xx list as an answer, so a
 * name it leaves out has no account.
 */
#include "data/name_lookup.h"

#include <algorithm>

#include "core/json.h"
#include "core/text_case.h"

namespace norvane {

namespace {

// A profile as the lookup gives it: {"id", "name"}, each there only when it is text.
struct Profile {
    std::optional<std::string> id;
    std::optional<std::string> name;
};

Profile read_profile(const Json& object) {
    Profile out;
    if (!object.is_object()) return out;
    if (auto id = object.find("id"); id != object.end() && id->is_string())
        out.id = id->get<std::string>();
    if (auto name = object.find("name"); name != object.end() && name->is_string())
        out.name = name->get<std::string>();
    return out;
}

} // namespace

NameLookup look_up_name(const HttpClient& client, std::string_view origin,
                        const std::string& name) {
    // Starts as the name as asked, with no id and no answer; each early return below keeps
    // whatever has been set so far.
    NameLookup found{name, std::nullopt, false, false};
    HttpRequest request;
    request.url = std::string(origin) + "/users/profiles/minecraft/" + name;
    auto answer = client.send(request);
    // No reply at all (transport failure) leaves `answered` false.
    if (!answer) return found;
    if (answer->status == 204 || answer->status == 404) {
        found.no_account = true;
        found.answered = true;
        return found;
    }
    // Other statuses, such as rate limits, leave `answered` false. A 200 counts as answered even
    // if its body then fails to parse, leaving no uuid and `no_account` false.
    if (answer->status != 200) return found;
    found.answered = true;
    const auto body = parse_json_bounded(answer->body);
    if (!body) return found;
    auto profile = read_profile(*body);
    found.uuid = std::move(profile.id);
    // The service's spelling replaces the one asked, e.g. asked "notch", returned "Notch".
    if (profile.name) found.name = std::move(*profile.name);
    return found;
}

NameBatchLookup look_up_names(const HttpClient& client, std::string_view origin,
                              const std::vector<std::string>& names) {
    NameBatchLookup out;
    HttpRequest request;
    request.method = "POST";
    request.url = std::string(origin) + "/profiles/minecraft";
    request.headers = {"Content-Type: application/json"};
    request.body = dump_compact(Json(names));
    const auto answer = client.send(request);
    if (!answer) return out;
    // Copied before the status check, so a rate-limited reply still carries its Retry-After.
    out.retry_after = answer->retry_after;
    // Rate limits and outages are no answer, never "no account".
    if (answer->status < 200 || answer->status > 299) return out;
    const auto list = parse_json_bounded(answer->body);
    if (!list || !list->is_array()) return out;
    out.answered = true;
    // Matching ignores ASCII case. For example, asked "Alice" and returned "alice" both become the
    // key "alice".
    std::vector<std::string> asked;
    for (const auto& name : names)
        asked.push_back(lower_ascii(name));
    for (const auto& item : *list) {
        auto profile = read_profile(item);
        // Entries missing either string are skipped, and names the service returns that were not
        // asked are dropped.
        if (!profile.id || !profile.name) continue;
        auto key = lower_ascii(*profile.name);
        if (std::ranges::find(asked, key) != asked.end())
            out.uuids[std::move(key)] = std::move(*profile.id);
    }
    return out;
}

} // namespace norvane
