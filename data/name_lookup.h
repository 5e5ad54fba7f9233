// The profile lookup: which Minecraft account, if any, a name belongs to. One name at a time
// for the player's own profile, or up to ten at once for a lobby.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/http_client.h"

namespace norvane {

// Names per batch lookup (the service's own limit).
inline constexpr std::size_t names_per_lookup = 10;

// What the lookup said about one name.
struct NameLookup {
    std::string name;                // as the lookup spells it, else as asked
    std::optional<std::string> uuid; // the account's id
    bool no_account = false;         // the lookup said there is none
    bool answered = false;           // 200, 204 or 404: the lookup said whether the account exists
};

// GET /users/profiles/minecraft/<name>.
NameLookup look_up_name(const HttpClient& client, std::string_view origin, const std::string& name);

// What one batch lookup brought back.
struct NameBatchLookup {
    bool answered = false; // a 2xx answer holding a list: a name asked and not in it has no account
    std::map<std::string, std::string> uuids; // lower-cased name asked -> its account's id
    std::string retry_after;                  // the answer's Retry-After header, if any
};

// POST /profiles/minecraft with up to names_per_lookup names.
NameBatchLookup look_up_names(const HttpClient& client, std::string_view origin,
                              const std::vector<std::string>& names);

} // namespace norvane
