// The libcurl functions the HTTP client calls, reached through one table: linked in where
// libcurl is part of the program (Windows), opened on the first request elsewhere, so a start
// does not load libcurl and its TLS, LDAP and SSH libraries before the first window.
#pragma once

#include <expected>
#include <string>

#include <curl/curl.h>

namespace norvane {

struct CurlFunctions {
    CURLcode (*global_init)(long flags);
    CURL* (*easy_init)();
    void (*easy_cleanup)(CURL* curl);
    void (*easy_reset)(CURL* curl);
    CURLcode (*easy_setopt)(CURL* curl, CURLoption option, ...);
    CURLcode (*easy_perform)(CURL* curl);
    CURLcode (*easy_getinfo)(CURL* curl, CURLINFO info, ...);
    const char* (*easy_strerror)(CURLcode code);
    CURLHcode (*easy_header)(CURL* curl, const char* name, size_t index, unsigned int origin,
                             int request, curl_header** header);
    curl_slist* (*slist_append)(curl_slist* list, const char* text);
    void (*slist_free_all)(curl_slist* list);
};

// The table, global_init already called; or why libcurl cannot be had. Safe from any thread;
// the first call does the work.
std::expected<const CurlFunctions*, std::string> curl_functions();

} // namespace norvane
