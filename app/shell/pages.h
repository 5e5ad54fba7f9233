// The built-in pages: their addresses, content types and the security policy they are served with.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace norvane::shell {

// Pages live at norvane://app/<path>; both windows share this origin, and so their storage.
inline constexpr std::string_view page_scheme = "norvane";
inline constexpr std::string_view page_origin = "norvane://app";

// The address of a built-in page, e.g. "norvane://app/index.html".
std::string page_url(std::string_view page);

// True only for addresses on our own scheme and host.
bool is_builtin_address(std::string_view uri);

// The embedded bytes for a request path such as "/index.html"; nullopt for anything else.
std::optional<std::string_view> builtin_file(std::string_view request_path);

// The MIME type served for a file name.
std::string content_type(std::string_view path);

// "scheme://host[:port]" of an address (empty when it has none).
std::string origin_of(std::string_view url);

// The Content-Security-Policy header value for both windows.
std::string content_security_policy(std::string_view avatar_url, std::string_view stats_url);

// index.html with the build's service origins in its <meta name="norvane-stats"> and
// <meta name="norvane-avatar"> tags, where the page reads them.
std::string with_service_origins(std::string_view html, std::string_view avatar_url,
                                 std::string_view stats_url);

// The bridge script injected into one window's pages, its window label filled in.
std::string bridge_script(std::string_view label);

} // namespace norvane::shell
