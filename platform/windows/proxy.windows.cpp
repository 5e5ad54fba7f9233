#include "platform/platform.h"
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

// The proxy an automatic configuration (a PAC address, or WPAD discovery) names for `url`;
// nullopt when it cannot be worked out, so the fixed settings apply.
std::optional<SystemProxy> automatic_proxy(const std::wstring& url, const std::wstring& script,
                                           bool detect) {
    // One session for the process: WinHTTP keeps the discovered script and its answers there,
    // so discovery (seconds on a network without WPAD) is not paid for every request.
    static const HINTERNET session =
        ::WinHttpOpen(L"Norvane", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                      WINHTTP_NO_PROXY_BYPASS, 0);
    if (!session) return std::nullopt;
    WINHTTP_AUTOPROXY_OPTIONS options{};
    if (!script.empty()) {
        options.dwFlags |= WINHTTP_AUTOPROXY_CONFIG_URL;
        options.lpszAutoConfigUrl = script.c_str();
    }
    if (detect) {
        options.dwFlags |= WINHTTP_AUTOPROXY_AUTO_DETECT;
        options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
    }
    options.fAutoLogonIfChallenged = TRUE;
    WINHTTP_PROXY_INFO info{};
    const BOOL found = ::WinHttpGetProxyForUrl(session, url.c_str(), &options, &info);
    if (!found) return std::nullopt;
    const bool named = info.dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY;
    const std::string proxy = named ? pick_proxy(take(info.lpszProxy)) : take(info.lpszProxy);
    take(info.lpszProxyBypass);
    // "DIRECT" from the script: no proxy for this address.
    return SystemProxy{named ? proxy : std::string(), ""};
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
        if (auto automatic = automatic_proxy(to_wide(url), to_wide(script), config.fAutoDetect))
            return automatic;
    if (proxy.empty()) return std::nullopt;
    return SystemProxy{proxy, bypass};
}

} // namespace norvane::platform
