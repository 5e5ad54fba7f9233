#include "platform/platform.h"
#include "platform/proxy_answers.h"
#include "platform/windows/wide.windows.h"

#include <vector>

#include <winhttp.h>

namespace norvane::platform {

namespace {

// The entries of a list separated by semicolons or spaces, as Internet Settings writes them.
std::vector<std::string> entries(const std::string& list) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < list.size()) {
        size_t end = list.find_first_of("; ", at);
        if (end == std::string::npos) end = list.size();
        if (end > at) out.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// "http=a:1;https=b:2" names one proxy per scheme; a plain "a:1" serves every scheme. Our
// services are all https.
std::string pick_proxy(const std::string& list) {
    std::string fallback;
    for (const auto& entry : entries(list)) {
        if (entry.find('=') == std::string::npos) return entry;
        if (entry.starts_with("https=")) return entry.substr(6);
        if (entry.starts_with("http=") && fallback.empty()) fallback = entry.substr(5);
    }
    return fallback;
}

// "<local>;*.corp;10.*" -> "*.corp,10.*" (libcurl has no "<local>").
std::string bypass_list(const std::string& list) {
    std::string out;
    for (const auto& entry : entries(list))
        if (entry != "<local>") out += (out.empty() ? "" : ",") + entry;
    return out;
}

std::string take(LPWSTR text) {
    if (!text) return "";
    std::string out = to_utf8(text);
    ::GlobalFree(text);
    return out;
}

// A session of our own for the lookups, with timeouts, so a WPAD search or a script server that
// does not answer holds a request for seconds at most.
HINTERNET proxy_session() {
    static const HINTERNET session = [] {
        HINTERNET opened = ::WinHttpOpen(L"Norvane", WINHTTP_ACCESS_TYPE_NO_PROXY,
                                         WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
        if (opened) ::WinHttpSetTimeouts(opened, 2000, 3000, 3000, 3000);
        return opened;
    }();
    return session;
}

// Asks the automatic configuration (a script address, WPAD discovery or both) for `url`.
ProxyLookup look_up(const std::wstring& url, const std::wstring& script, bool detect,
                    bool auto_logon) {
    const HINTERNET session = proxy_session();
    if (!session) return {};
    WINHTTP_AUTOPROXY_OPTIONS options{};
    if (!script.empty()) {
        options.dwFlags |= WINHTTP_AUTOPROXY_CONFIG_URL;
        options.lpszAutoConfigUrl = script.c_str();
    }
    if (detect) {
        options.dwFlags |= WINHTTP_AUTOPROXY_AUTO_DETECT;
        options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
    }
    // Without credentials unless the script's server asked for them: with them from the start,
    // the system's proxy service does not keep the script between calls.
    options.fAutoLogonIfChallenged = auto_logon ? TRUE : FALSE;
    WINHTTP_PROXY_INFO info{};
    if (!::WinHttpGetProxyForUrl(session, url.c_str(), &options, &info)) {
        switch (::GetLastError()) {
        case ERROR_WINHTTP_LOGIN_FAILURE:
            return {ProxyLookupEnd::login_needed, {}};
        case ERROR_WINHTTP_AUTODETECTION_FAILED:
        case ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT:
            return {ProxyLookupEnd::not_found, {}};
        default:
            return {};
        }
    }
    const bool named = info.dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY;
    const std::string proxy = named ? pick_proxy(take(info.lpszProxy)) : take(info.lpszProxy);
    take(info.lpszProxyBypass);
    // "DIRECT" from the script: no proxy for this address.
    return {ProxyLookupEnd::answered, SystemProxy{named ? proxy : std::string(), ""}};
}

// The proxy an automatic configuration names for `url`, asked once per host for some minutes
// (requests come up to twice a second while a lobby fills); nullopt when it cannot be worked
// out, so the fixed settings apply.
std::optional<SystemProxy> automatic_proxy(std::string_view url, const std::string& script,
                                           bool detect) {
    static ProxyAnswers answers;
    const std::wstring wide_url = to_wide(url);
    const std::wstring wide_script = to_wide(script);
    return answers.answer(
        (detect ? "detect " : "script ") + script, url, std::chrono::steady_clock::now(),
        [&](bool auto_logon) { return look_up(wide_url, wide_script, detect, auto_logon); });
}

} // namespace

// The user's Internet Settings proxy (the one browsers use): the automatic configuration when
// it is set and answers, resolved for this address; otherwise the fixed proxy.
std::optional<SystemProxy> system_proxy(std::string_view url) {
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
    if (!::WinHttpGetIEProxyConfigForCurrentUser(&config)) return std::nullopt;
    const std::string script = take(config.lpszAutoConfigUrl);
    const std::string proxy = pick_proxy(take(config.lpszProxy));
    const std::string bypass = bypass_list(take(config.lpszProxyBypass));
    if (!url.empty() && (config.fAutoDetect || !script.empty()))
        if (auto automatic = automatic_proxy(url, script, config.fAutoDetect != FALSE))
            return automatic;
    if (proxy.empty()) return std::nullopt;
    return SystemProxy{proxy, bypass};
}

} // namespace norvane::platform
