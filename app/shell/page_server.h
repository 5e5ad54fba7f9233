// Answers requests for built-in page addresses: which bytes, with which headers.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/shell/shell_options.h"

namespace norvane::shell {

struct PageResponse {
    std::string_view body; // held by `owner`, else by the server or the executable
    std::shared_ptr<const std::string> owner; // a test page's text
    std::string content_type;                 // the bare MIME type
    // Every header the page is served with, in order (Content-Type with its charset included).
    std::vector<std::pair<std::string, std::string>> headers;
};

class PageServer {
  public:
    // Test pages, when given, replace built-in files of the same path.
    explicit PageServer(PageSource test_pages = {});

    // The response for `path` of a request to `address`; nullopt: not found.
    std::optional<PageResponse> respond(std::string_view address, std::string_view path) const;

  private:
    PageSource test_pages_;
    std::string security_policy_;
    std::string main_page_; // index.html with this build's service origins
};

} // namespace norvane::shell
