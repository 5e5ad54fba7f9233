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

} // namespace

// The user's Internet Settings proxy (the one browsers use).
std::optional<SystemProxy> system_proxy() {
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
    if (!::WinHttpGetIEProxyConfigForCurrentUser(&config)) return std::nullopt;
    take(config.lpszAutoConfigUrl);
    const std::string proxy = pick_proxy(take(config.lpszProxy));
    const std::string bypass = bypass_list(take(config.lpszProxyBypass));
    if (proxy.empty()) return std::nullopt;
    return SystemProxy{proxy, bypass};
}

} // namespace norvane::platform
