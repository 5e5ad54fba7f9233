/*
 * Maps page addresses and request paths to the embedded UI files and builds the strings the pages
 * are served with. These are MIME types by file ending, the Content-Security-Policy, index.html
 * with the build's service origins inserted, and the bridge script with its window label. Most
 * functions are pure string work on their arguments, with lookups over the embedded file lists.
 */
#include "app/shell/pages.h"

#include <array>
#include <utility>

#include "app/shell/embedded.h"

namespace norvane::shell {

std::string page_url(std::string_view page) {
    return std::string(page_origin) + "/" + std::string(page);
}

bool is_builtin_address(std::string_view uri) {
    // The slash after the host rules out "norvane://app.other/", ports and user parts.
    const std::string prefix = std::string(page_origin) + "/";
    return uri.starts_with(prefix);
}

// "/" maps to index.html, while a path without its leading slash is refused. Matching is exact, so
// "/index.html?x" finds nothing.
std::optional<std::string_view> builtin_file(std::string_view request_path) {
    if (!request_path.starts_with('/')) return std::nullopt;
    request_path.remove_prefix(1);
    if (request_path.empty()) request_path = "index.html";
    for (const auto& file : ui_files())
        if (file.path == request_path) return file.bytes();
    return std::nullopt;
}

std::string content_type(std::string_view path) {
    static const std::array<std::pair<std::string_view, std::string_view>, 10> types = {{
        {".html", "text/html"},
        {".js", "text/javascript"},
        {".css", "text/css"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".ttf", "font/ttf"},
        {".woff2", "font/woff2"},
        {".json", "application/json"},
        {".txt", "text/plain"},
        {".ico", "image/x-icon"},
    }};
    // Endings are tried in table order and case-sensitively, so "logo.PNG" falls back to
    // application/octet-stream.
    for (const auto& [ending, type] : types)
        if (path.ends_with(ending)) return std::string(type);
    return "application/octet-stream";
}

std::string origin_of(std::string_view url) {
    const size_t scheme_end = url.find("://");
    if (scheme_end == std::string_view::npos || scheme_end == 0) return {};
    const size_t host_start = scheme_end + 3;
    const size_t host_end = url.find_first_of("/?#", host_start);
    const auto origin = url.substr(0, host_end);
    if (origin.size() == host_start) return {};
    return std::string(origin);
}

// An empty or unparsable service URL adds no origin, leaving only 'self' (and data: or the ipc
// endpoints) in that directive.
std::string content_security_policy(std::string_view avatar_url, std::string_view stats_url) {
    auto with = [](std::string list, const std::string& origin) {
        return origin.empty() ? list : list + " " + origin;
    };
    std::string policy = "default-src 'self'; style-src 'self'; script-src 'self'; ";
    policy += with("img-src 'self' data:", origin_of(avatar_url)) + "; ";
    policy += with("connect-src 'self' ipc: http://ipc.localhost", origin_of(stats_url));
    return policy;
}

std::string with_service_origins(std::string_view html, std::string_view avatar_url,
                                 std::string_view stats_url) {
    auto meta = [](std::string_view name, const std::string& origin) {
        return "<meta name=\"" + std::string(name) + "\" content=\"" + origin + "\">";
    };
    std::string page(html);
    // Drop the page's own defaults, then put the build's origins in right after <head>.
    for (std::string_view name : {"norvane-stats", "norvane-avatar"}) {
        const std::string open = "<meta name=\"" + std::string(name) + "\"";
        const size_t at = page.find(open);
        if (at == std::string::npos) continue;
        const size_t end = page.find('>', at);
        if (end == std::string::npos) continue;
        size_t stop = end + 1;
        if (stop < page.size() && page[stop] == '\n') ++stop;
        page.erase(at, stop - at);
    }
    const size_t head = page.find("<head>");
    // With no <head>, the defaults are already gone and no origins are inserted.
    if (head == std::string::npos) return page;
    // Appended piece by piece: GCC 12 warns falsely on the chained + here (-Wrestrict).
    std::string metas = "\n";
    metas += meta("norvane-stats", origin_of(stats_url));
    metas += '\n';
    metas += meta("norvane-avatar", origin_of(avatar_url));
    // 6 is the length of "<head>", so the new tags start just inside it.
    page.insert(head + 6, metas);
    return page;
}

// Empty when bridge.js is not embedded. Only the first "__WINDOW_LABEL__" is replaced.
std::string bridge_script(std::string_view label) {
    std::string source;
    for (const auto& file : shell_scripts())
        if (file.path == "bridge.js") source = std::string(file.bytes());
    const std::string token = "__WINDOW_LABEL__";
    if (auto at = source.find(token); at != std::string::npos)
        source.replace(at, token.size(), label);
    return source;
}

} // namespace norvane::shell
