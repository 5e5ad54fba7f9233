/*
 * Builds the profile record for a typed name. The name is trimmed and checked, then looked up for
 * an account id, which drives the Hypixel stats request and the face download; Ranked stats are
 * asked for by name. All requests share one client made with an 8-second setting and the app's
 * user agent. Parts whose service gave no answer go into `unanswered`, so the page can tell
 * "unknown" from "none". my_name reads the player's name from me.json, and both are registered as
 * commands.
 */
#include "data/profile.h"

#include "core/command_table.h"
#include "core/data_folder.h"
#include "data/http_client.h"
#include "data/keys.h"
#include "data/name_lookup.h"
#include "data/name_rule.h"
#include "data/stats_client.h"
#include "norvane/build_config.h"

namespace norvane {

namespace {

// The UUID as one path segment: whatever the lookup answered cannot reach another path.
std::string path_segment(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Letters, digits, '-' and '_' pass as they are; every other byte becomes %XX in
        // upper-case hex. So '/' becomes %2F and '.' becomes %2E, and neither can change the path.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_') {
            out += c;
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    }
    return out;
}

Json face(const HttpClient& client, const std::string& origin, const std::string& uuid) {
    HttpRequest request;
    request.url = origin + "/avatar/" + path_segment(uuid) + "/64";
    // Larger faces stop the transfer early instead of being read whole.
    request.max_body = max_face_bytes;
    auto answer = client.send(request);
    if (!answer || answer->status < 200 || answer->status > 299) return nullptr;
    // A body still over the limit after the transfer gives null rather than being embedded.
    if (answer->body.size() > max_face_bytes) return nullptr;
    // The bytes go into a data URL, so the page can show the face with no request of its own.
    return "data:image/png;base64," + base64_encode(answer->body);
}

} // namespace

std::string base64_encode(std::string_view bytes) {
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters per started group of three bytes; for example, 5 bytes reserve (5 + 2) / 3 *
    // 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Whole groups only; writing `i + 2 < size` instead of `i < size - 2` avoids unsigned
    // underflow on short input.
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += alphabet[v >> 6 & 63];
        out += alphabet[v & 63];
    }
    // One or two bytes are left over. For example, "M" (0x4D) gives v = 0x4D0000, indices 19 and
    // 16, hence "TQ=="; "Ma" gives "TWE=".
    if (const std::size_t rest = bytes.size() - i; rest > 0) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += rest == 2 ? alphabet[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

ProfileOrigins configured_profile_origins() {
    return {config::stats_url, config::mojang_url, config::avatar_url};
}

std::expected<Json, std::string> look_up_profile(std::string_view given,
                                                 const ProfileOrigins& origins) {
    // Names pasted from a web page often carry a no-break space along.
    const std::string name(trim_white_space(given));
    // An invalid name fails here, before any request is made.
    if (!is_minecraft_name(name)) return std::unexpected(not_a_name);
    const HttpClient client =
        HttpClient::create_or_fallback({std::chrono::seconds(8), app_user_agent});

    // A null part means "none" only when its service answered; the page must not show
    // "no stats" for a player it could not ask about.
    Json unanswered = Json::array();
    // From here on, no failure stops the record; each one only leaves its part null.
    const NameLookup lookup = look_up_name(client, origins.mojang, name);
    if (!lookup.answered) unanswered.push_back("name");
    Json hypixel = nullptr;
    if (lookup.uuid) {
        StatsReply reply = request_hypixel_stats(client, origins.stats, *lookup.uuid);
        if (!reply.answered) unanswered.push_back("hypixel");
        if (reply.stats) hypixel = std::move(*reply.stats);
    } else if (!lookup.answered) {
        unanswered.push_back("hypixel");
    }
    Json ranked = nullptr;
    // Asked under the service's spelling when the lookup gave one, otherwise as typed; this runs
    // whether or not the lookup answered.
    StatsReply ranked_reply = request_ranked_stats(client, origins.stats, lookup.name);
    if (!ranked_reply.answered) unanswered.push_back("ranked");
    if (ranked_reply.stats) ranked = std::move(*ranked_reply.stats);
    // A missing face is not listed in `unanswered`; `head` is simply null.
    Json head = lookup.uuid ? face(client, origins.avatar, *lookup.uuid) : Json(nullptr);

    Json record = Json::object();
    record["name"] = lookup.name;
    record["hypixel"] = std::move(hypixel);
    record["ranked"] = std::move(ranked);
    record["noAccount"] = lookup.no_account;
    record["head"] = std::move(head);
    record["unanswered"] = std::move(unanswered);
    return record;
}

std::optional<std::string> my_name() {
    auto file = data_file("me.json");
    if (!file) return std::nullopt;
    auto text = read_file(*file, small_file_limit);
    if (!text) return std::nullopt;
    // Parsed without exceptions, so malformed text yields a non-object and ends in nullopt.
    Json me = Json::parse(*text, nullptr, false);
    if (!me.is_object()) return std::nullopt;
    auto name = me.find("name");
    if (name == me.end() || !name->is_string()) return std::nullopt;
    std::string value = name->get<std::string>();
    // The stored name must also pass the name rule; otherwise the caller gets nothing.
    if (!is_minecraft_name(value)) return std::nullopt;
    return value;
}

void register_profile_commands(CommandTable& table) {
    table.add(async_command(
        "my_profile", {{"name", ArgType::String}}, [](const Args& args) -> CommandResult {
            // Registered as async because it makes up to four network requests.
            return look_up_profile(args.str("name"), configured_profile_origins());
        }));
    table.add(sync_command("my_name", {}, [](const Args&) -> CommandResult {
        auto name = my_name();
        return name ? Json(*name) : Json(nullptr);
    }));
}

} // namespace norvane
