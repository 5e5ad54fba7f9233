// The automatic proxy configuration's answers, kept per host and per configuration.
#include "platform/proxy_answers.h"

namespace norvane::platform {

std::string proxy_cache_key(std::string_view url) {
    const size_t scheme_end = url.find("://");
    const size_t host_start = scheme_end == std::string_view::npos ? 0 : scheme_end + 3;
    const size_t host_end = url.find_first_of("/?#", host_start);
    return std::string(url.substr(0, host_end));
}

std::optional<SystemProxy> ProxyAnswers::answer(const std::string& config, std::string_view url,
                                                std::chrono::steady_clock::time_point now,
                                                const Lookup& lookup) {
    // The lock is held across the lookup, so callers that arrive together wait and then find its
    // answer in the cache.
    std::lock_guard lock(mutex_);
    if (auto failed = not_found_until_.find(config); failed != not_found_until_.end()) {
        if (now < failed->second) return std::nullopt;
        not_found_until_.erase(failed);
    }
    // One cached answer per configuration and host key.
    const std::string key = config + '\n' + proxy_cache_key(url);
    if (auto kept = answers_.find(key); kept != answers_.end()) {
        if (now < kept->second.until) return kept->second.proxy;
        answers_.erase(kept);
    }
    ProxyLookup found = lookup(false);
    // A request for a login is retried once with the user's credentials.
    if (found.end == ProxyLookupEnd::login_needed) found = lookup(true);
    switch (found.end) {
    case ProxyLookupEnd::answered:
        answers_[key] = Kept{found.proxy, now + proxy_answer_kept};
        return found.proxy;
    case ProxyLookupEnd::not_found:
        not_found_until_[config] = now + proxy_not_found_kept;
        return std::nullopt;
    // A failure, or a second request for a login, is not kept, so the next call asks again.
    default:
        return std::nullopt;
    }
}

} // namespace norvane::platform
