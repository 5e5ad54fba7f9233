// What the system's automatic proxy configuration said, kept so that it is not asked again for
// every request: one answer per address's host for some minutes, and a configuration that
// cannot be found (no WPAD on the network, a script that cannot be fetched) for longer. Shared
// so its rules are tested everywhere; only Windows has such a configuration.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace norvane::platform {

// How one lookup ended.
enum class ProxyLookupEnd {
    answered,     // the configuration named a proxy or "go direct"
    login_needed, // fetching the script needs the user's credentials
    not_found,    // no configuration found, or its script could not be fetched
    failed,       // any other failure (this address only)
};

// One lookup's outcome; `proxy` is set when it answered.
struct ProxyLookup {
    ProxyLookupEnd end = ProxyLookupEnd::failed;
    SystemProxy proxy;
};

// How long an answer is kept for its host.
inline constexpr std::chrono::minutes proxy_answer_kept{5};
// How long a configuration that could not be found is not asked again.
inline constexpr std::chrono::minutes proxy_not_found_kept{10};

// "scheme://host:port" of an address: what one cached answer covers.
std::string proxy_cache_key(std::string_view url);

class ProxyAnswers {
  public:
    // Asks without the user's credentials first and with them only when the script's server
    // asks for a login.
    using Lookup = std::function<ProxyLookup(bool auto_logon)>;

    // The automatic configuration's answer for `url` under `config` (what identifies the
    // configuration: its script address and whether it detects), from the cache when it is
    // fresh; nullopt when the configuration gives none (the fixed settings then apply). One
    // lookup at a time, so requests arriving together wait for one answer, not one each.
    std::optional<SystemProxy> answer(const std::string& config, std::string_view url,
                                      std::chrono::steady_clock::time_point now,
                                      const Lookup& lookup);

  private:
    struct Kept {
        SystemProxy proxy;
        std::chrono::steady_clock::time_point until;
    };
    std::mutex mutex_;
    std::map<std::string, Kept> answers_;
    std::map<std::string, std::chrono::steady_clock::time_point> not_found_until_;
};

} // namespace norvane::platform
