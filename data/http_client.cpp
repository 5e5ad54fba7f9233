#include "data/http_client.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string_view>

#include "data/curl_functions.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace norvane {

namespace {

struct BodySink {
    std::string* text = nullptr;
    std::ofstream* file = nullptr;
    std::size_t limit = 0;
    std::size_t received = 0;
};

size_t write_body(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    const size_t n = size * count;
    sink->received += n;
    // Returning a short count makes libcurl stop with a write error.
    if (sink->limit != 0 && sink->received > sink->limit) return 0;
    if (sink->file) {
        sink->file->write(data, static_cast<std::streamsize>(n));
        return *sink->file ? n : 0;
    }
    sink->text->append(data, n);
    return n;
}

// Watches the header lines of a status-only request for the end of the final answer's head.
struct HeadWatch {
    long status = 0;
    bool complete = false;
};

size_t read_head(char* data, size_t size, size_t count, void* user) {
    auto* watch = static_cast<HeadWatch*>(user);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        const auto space = line.find(' ');
        if (space != std::string_view::npos)
            watch->status =
                std::strtol(std::string(line.substr(space + 1, 3)).c_str(), nullptr, 10);
    } else if ((line == "\r\n" || line == "\n") && watch->status >= 200) {
        // An interim 1xx answer is followed by the real one; after the real head we stop.
        watch->complete = true;
        return 0;
    }
    return size * count;
}

} // namespace

struct HttpClient::Handle {
    const CurlFunctions* api = nullptr;
    CURL* curl = nullptr;
    std::string missing; // why there is no handle
    std::mutex mutex;    // a client may be shared; one transfer at a time on its handle
    ~Handle() {
        if (curl) api->easy_cleanup(curl);
    }
    // A handle for a new client; false with `missing` set when there is none.
    bool open() {
        auto functions = curl_functions();
        if (!functions) {
            missing = functions.error();
            return false;
        }
        api = *functions;
        curl = api->easy_init();
        if (!curl) missing = "cannot start the HTTP client";
        return curl != nullptr;
    }
};

HttpClient::HttpClient(HttpClientOptions options)
    : options_(std::move(options)), handle_(std::make_shared<Handle>()) {}

namespace {

bool proxy_from_environment() {
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        if (platform::env(name)) return true;
    return false;
}

// Applies the client's own settings to a freshly reset handle about to fetch `url`.
CURLcode apply_options(const CurlFunctions& api, CURL* curl, const HttpClientOptions& o,
                       std::string_view url) {
    CURLcode rc = CURLE_OK;
    auto set = [&](CURLoption opt, auto value) {
        if (rc == CURLE_OK) rc = api.easy_setopt(curl, opt, value);
    };
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(o.timeout.count()));
    if (!o.user_agent.empty()) set(CURLOPT_USERAGENT, o.user_agent.c_str());
    if (o.follow_redirects) {
        set(CURLOPT_FOLLOWLOCATION, 1L);
        set(CURLOPT_MAXREDIRS, 10L);
        set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    }
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    // Windows' TLS (Schannel) fails every request when the revocation list cannot be reached
    // (offline lists, TLS-inspecting proxies); a revoked certificate is still refused.
    set(CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_REVOKE_BEST_EFFORT));
    // The proxy comes from http_proxy / https_proxy / all_proxy / no_proxy, libcurl's default;
    // without any of them, from the system's settings where it has its own (Windows), which
    // may name a proxy per address (an automatic configuration script).
    if (!proxy_from_environment()) {
        if (auto system = platform::system_proxy(url)) {
            set(CURLOPT_PROXY, system->proxy.c_str());
            if (!system->bypass.empty()) set(CURLOPT_NOPROXY, system->bypass.c_str());
        }
    }
    return rc;
}

} // namespace

std::expected<HttpClient, std::string> HttpClient::create(const HttpClientOptions& options) {
    HttpClient client(options);
    auto& handle = *client.handle_;
    if (!handle.open()) return std::unexpected(handle.missing);
    const CURLcode rc = apply_options(*handle.api, handle.curl, options, "");
    if (rc != CURLE_OK) return std::unexpected(std::string(handle.api->easy_strerror(rc)));
    return client;
}

HttpClient HttpClient::fallback() {
    HttpClientOptions options;
    options.timeout = std::chrono::seconds(30);
    HttpClient client(options);
    auto& handle = *client.handle_;
    if (handle.open()) apply_options(*handle.api, handle.curl, options, "");
    return client;
}

HttpClient HttpClient::create_or_fallback(const HttpClientOptions& options) {
    auto client = create(options);
    if (client) return std::move(*client);
    return fallback();
}

namespace {

std::string transfer_error(const CurlFunctions& api, CURLcode rc, const char* detail) {
    if (detail && *detail) return detail;
    return api.easy_strerror(rc);
}

} // namespace

std::expected<HttpResponse, std::string> HttpClient::send(const HttpRequest& request) const {
    std::lock_guard lock(handle_->mutex);
    CURL* curl = handle_->curl;
    if (!curl) return std::unexpected(handle_->missing);
    const CurlFunctions& api = *handle_->api;
    api.easy_reset(curl);
    if (CURLcode rc = apply_options(api, curl, options_, request.url); rc != CURLE_OK)
        return std::unexpected(std::string(api.easy_strerror(rc)));

    HttpResponse response;
    BodySink sink{&response.body, nullptr, request.max_body, 0};
    char error[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    for (const auto& h : request.headers)
        headers = api.slist_append(headers, h.c_str());

    api.easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    api.easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, write_body);
    api.easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    if (headers) api.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    HeadWatch head;
    if (request.status_only) {
        // A proxy's answer to CONNECT must not pass for the service's own.
        api.easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        api.easy_setopt(curl, CURLOPT_HEADERFUNCTION, read_head);
        api.easy_setopt(curl, CURLOPT_HEADERDATA, &head);
    }
    if (request.method == "GET") {
        api.easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "POST") {
        api.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                        static_cast<curl_off_t>(request.body.size()));
        api.easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    } else {
        api.easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        if (!request.body.empty()) {
            api.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                            static_cast<curl_off_t>(request.body.size()));
            api.easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        }
    }
    const CURLcode rc = api.easy_perform(curl);
    api.slist_free_all(headers);
    // The handle must not keep pointers into this call's locals.
    api.easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    api.easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    if (request.status_only && head.complete) {
        // Stopping after the head is how the transfer was meant to end.
        response.status = head.status;
        return response;
    }
    if (rc != CURLE_OK) return std::unexpected(transfer_error(api, rc, error));
    api.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    curl_header* retry = nullptr;
    if (api.easy_header(curl, "Retry-After", 0, CURLH_HEADER, -1, &retry) == CURLHE_OK && retry)
        response.retry_after = retry->value;
    return response;
}

std::expected<long, std::string> HttpClient::download(const std::string& url,
                                                      const std::filesystem::path& file) const {
    // A stream opened from the path itself: wide on Windows, so any user name works.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return std::unexpected("cannot write " + platform::path_to_utf8(file));
    std::lock_guard lock(handle_->mutex);
    CURL* curl = handle_->curl;
    if (!curl) return std::unexpected(handle_->missing);
    const CurlFunctions& api = *handle_->api;
    api.easy_reset(curl);
    apply_options(api, curl, options_, url);
    BodySink sink{nullptr, &out, 0, 0};
    char error[CURL_ERROR_SIZE] = {};
    api.easy_setopt(curl, CURLOPT_URL, url.c_str());
    api.easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, write_body);
    api.easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    api.easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    const CURLcode rc = api.easy_perform(curl);
    api.easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    out.close();
    const bool closed = !out.fail();
    if (rc != CURLE_OK) return std::unexpected(transfer_error(api, rc, error));
    if (!closed) return std::unexpected("cannot write " + platform::path_to_utf8(file));
    long status = 0;
    api.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

} // namespace norvane
