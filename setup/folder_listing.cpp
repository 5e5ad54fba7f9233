/*
 * Wraps std::filesystem with its non-throwing error_code overloads. A listing reports the system's
 * error text through os_error_text, and the two type tests turn any error into false.
 */
#include "setup/folder_listing.h"

#include <algorithm>

#include "core/json.h"

namespace norvane {

std::expected<std::vector<std::filesystem::path>, std::string>
list_folder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return std::unexpected(os_error_text(ec));
    std::vector<std::filesystem::path> entries;
    // increment(ec) sets ec instead of throwing. The error shows up either at the top of the next
    // pass or, if the iterator has become the end, in the check after the loop.
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) return std::unexpected(os_error_text(ec));
        entries.push_back(it->path());
    }
    if (ec) return std::unexpected(os_error_text(ec));
    // Linux lists in no particular order; Windows lists by name. Sorting makes both agree.
    std::sort(entries.begin(), entries.end());
    return entries;
}

bool is_file(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool is_folder(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

} // namespace norvane
