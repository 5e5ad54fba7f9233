/*
 * Reads one health file into a Health. A missing member keeps its default, while a version, starts
 * or healthy member of the wrong type rejects the whole file.
 */
#include "setup/health.h"

#include <limits>

#include "core/json.h"

namespace norvane {

std::optional<Health> read_health(const std::filesystem::path& file) {
    // Reading is capped at small_file_limit. A file that cannot be read gives nullopt, the same as
    // a malformed one.
    auto text = read_file(file, small_file_limit);
    if (!text) return std::nullopt;
    auto doc = parse_json_strict(*text);
    if (!doc || !doc->is_object()) return std::nullopt;
    Health health;
    if (auto it = doc->find("version"); it != doc->end()) {
        if (!it->is_string()) return std::nullopt;
        health.version = it->get<std::string>();
    }
    if (auto it = doc->find("starts"); it != doc->end()) {
        // A negative, fractional or above-4294967295 count rejects the file instead of being
        // truncated into a uint32_t.
        if (!it->is_number_unsigned() || it->get<uint64_t>() > std::numeric_limits<uint32_t>::max())
            return std::nullopt;
        health.starts = static_cast<uint32_t>(it->get<uint64_t>());
    }
    if (auto it = doc->find("healthy"); it != doc->end()) {
        if (!it->is_boolean()) return std::nullopt;
        health.healthy = it->get<bool>();
    }
    // Only the loaded checks look at the digest; a digest of another type is simply none.
    if (auto it = doc->find("jar"); it != doc->end() && it->is_string())
        health.jar = it->get<std::string>();
    return health;
}

} // namespace norvane
