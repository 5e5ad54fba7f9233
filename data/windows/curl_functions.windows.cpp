#include <mutex>

#include "data/curl_functions.h"

namespace norvane {

std::expected<const CurlFunctions*, std::string> curl_functions() {
    // libcurl is linked in here (a static library), so its functions are at hand.
    static const CurlFunctions table{
        curl_global_init, curl_easy_init,    curl_easy_cleanup,   curl_easy_reset,
        curl_easy_setopt, curl_easy_perform, curl_easy_getinfo,   curl_easy_strerror,
        curl_easy_header, curl_slist_append, curl_slist_free_all,
    };
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return &table;
}

} // namespace norvane
