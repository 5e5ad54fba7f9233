/*
 * Loads libcurl's functions by name from the shared library on first use and hands out one shared
 * table of them, or the message of the first lookup that failed. Each name is resolved in turn
 * into its slot of the table, and the library's global setup runs only after every slot is filled.
 */
#include <mutex>

#include "data/curl_functions.h"
#include "platform/library.h"

namespace norvane {

namespace {

constexpr const char* library = "libcurl.so.4";

// Fills one slot from the library. Once an earlier lookup has set `error`, it does nothing, so the
// message kept is the first failure's and no later names are looked up.
template <typename F> bool resolve(F& slot, const char* name, std::string& error) {
    if (!error.empty()) return false;
    auto address = platform::library_function(library, name);
    if (!address) {
        error = "cannot load libcurl: " + address.error();
        return false;
    }
    slot = reinterpret_cast<F>(*address);
    return true;
}

} // namespace

std::expected<const CurlFunctions*, std::string> curl_functions() {
    static CurlFunctions table{};
    static std::string error;
    static std::once_flag once;
    // Runs once per process. A failure is remembered, and every later call returns that same error
    // without trying the library again.
    std::call_once(once, [] {
        resolve(table.global_init, "curl_global_init", error);
        resolve(table.easy_init, "curl_easy_init", error);
        resolve(table.easy_cleanup, "curl_easy_cleanup", error);
        resolve(table.easy_reset, "curl_easy_reset", error);
        resolve(table.easy_setopt, "curl_easy_setopt", error);
        resolve(table.easy_perform, "curl_easy_perform", error);
        resolve(table.easy_getinfo, "curl_easy_getinfo", error);
        resolve(table.easy_strerror, "curl_easy_strerror", error);
        resolve(table.easy_header, "curl_easy_header", error);
        resolve(table.slist_append, "curl_slist_append", error);
        resolve(table.slist_free_all, "curl_slist_free_all", error);
        // Global setup happens only when all the lookups above succeeded, and before any caller
        // can get the table.
        if (error.empty()) table.global_init(CURL_GLOBAL_DEFAULT);
    });
    if (!error.empty()) return std::unexpected(error);
    return &table;
}

} // namespace norvane
