// Blocking HTTP(S) requests on libcurl with a whole-request time limit, a default
// User-Agent and the system proxy (the usual proxy environment variables).
#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/identity.h"

namespace norvane {

// The User-Agent every request of the app's clients carries.
inline constexpr const char* app_user_agent = "Norvane-app/" NORVANE_VERSION;

struct HttpClientOptions {
    std::chrono::milliseconds timeout{8000}; // connect, send and read the whole answer
    std::string user_agent;                  // empty: no User-Agent header
    bool follow_redirects = false;           // off is libcurl's default
};

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::string> headers; // "Name: value"
    std::string body;
    // Bodies longer than this end the transfer as a failure; 0 means no limit.
    std::size_t max_body = 0;
    // The answer is complete once its status and headers are in; the body is never read.
    bool status_only = false;
};

struct HttpResponse {
    long status = 0;
    std::string body;
    std::string retry_after; // the Retry-After header of the final answer; empty without one
};

class HttpClient {
  public:
    // Builds a client with these settings; the reason when libcurl refuses them.
    static std::expected<HttpClient, std::string> create(const HttpClientOptions& options);
    // The client used when the configured one cannot be built: 30 s, no User-Agent.
    static HttpClient fallback();
    // The configured client, else the fallback one.
    static HttpClient create_or_fallback(const HttpClientOptions& options);

    // Sends one request and reads the whole answer; any transport failure (no connection,
    // TLS, time limit, oversized body) is the error text.
    std::expected<HttpResponse, std::string> send(const HttpRequest& request) const;
    // Streams the answer body into a file (downloads); the status code on success.
    std::expected<long, std::string> download(const std::string& url,
                                              const std::filesystem::path& file) const;

    const HttpClientOptions& options() const { return options_; }

  private:
    explicit HttpClient(HttpClientOptions options);
    struct Handle;
    HttpClientOptions options_;
    std::shared_ptr<Handle> handle_; // one connection cache per client
};

} // namespace norvane
