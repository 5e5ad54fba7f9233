/*
 * Serves the built-in addresses. For each request it tries test pages first, then the prepared
 * main page for "/" and "/index.html", then the embedded files. Every response gets its content
 * type, the shared Content-Security-Policy, nosniff and a cache rule. The policy and the main page
 * are built once in the constructor from the build's service URLs, and addresses outside the
 * built-in origin get nothing.
 */
#include "app/shell/page_server.h"

#include "app/shell/pages.h"
#include "norvane/build_config.h"

namespace norvane::shell {

// Without an embedded index.html `main_page_` stays empty, and "/index.html" is then looked up
// like any other file.
PageServer::PageServer(PageSource test_pages)
    : test_pages_(std::move(test_pages)),
      security_policy_(content_security_policy(config::avatar_url, config::stats_url)) {
    if (auto index = builtin_file("/index.html"))
        main_page_ = with_service_origins(*index, config::avatar_url, config::stats_url);
}

std::optional<PageResponse> PageServer::respond(std::string_view address,
                                                std::string_view path) const {
    if (!is_builtin_address(address)) return std::nullopt;
    PageResponse response;
    if (test_pages_)
        if (auto text = test_pages_(path)) {
            // The test page's text is moved into a shared owner, so `body` keeps pointing at live
            // bytes when the response is copied.
            response.owner = std::make_shared<const std::string>(std::move(*text));
            response.body = *response.owner;
        }
    if (!response.owner) {
        if ((path == "/" || path == "/index.html") && !main_page_.empty())
            response.body = main_page_;
        else if (auto file = builtin_file(path))
            response.body = *file;
        else
            return std::nullopt;
    }
    response.content_type = content_type(path);
    const std::string& type = response.content_type;
    // Text types get a charset, for example "text/css; charset=utf-8", while "image/png" is sent
    // bare. HTML is never cached; everything else is kept for 31 536 000 seconds, one year.
    const bool text =
        type.starts_with("text/") || type == "image/svg+xml" || type == "application/json";
    // A page is always read afresh; what it loads is fixed for this build and may be kept in
    // memory, so a preloaded script is not fetched again by the parser.
    response.headers = {
        {"Content-Type", text ? type + "; charset=utf-8" : type},
        {"Content-Security-Policy", security_policy_},
        {"X-Content-Type-Options", "nosniff"},
        {"Cache-Control", type == "text/html" ? "no-store" : "max-age=31536000, immutable"},
    };
    return response;
}

} // namespace norvane::shell
