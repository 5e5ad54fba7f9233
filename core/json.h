// JSON values that keep member order, strict parsing and the file formats we write.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/files.h"
#include "core/utf8.h"

namespace norvane {

using Json = nlohmann::ordered_json;

// Parses one JSON document; nullopt for invalid text or a member named twice in any object.
std::optional<Json> parse_json_strict(std::string_view text);

// Parses one JSON document from outside (a service's answer); nullopt for invalid text, a raw
// NUL or nesting past what any document of ours needs. A member named twice keeps its last value.
std::optional<Json> parse_json_bounded(std::string_view text);

// Two-space indentation, a space after each colon, no trailing newline; "{}" for an empty object.
std::string dump_pretty(const Json& value);

// No white space at all.
std::string dump_compact(const Json& value);

// Pretty JSON to the target's "json.tmp" sibling, then renamed over the target.
// A new file gets the given permission bits (0600 for files holding secrets).
// The first form is for a caller already holding the turn (see take_write_turn); the second
// takes it for the write alone.
std::expected<void, std::string> atomic_json_write(const FileLock& turn,
                                                   const std::filesystem::path& target,
                                                   const Json& value, unsigned mode = 0644);
std::expected<void, std::string> atomic_json_write(const std::filesystem::path& target,
                                                   const Json& value, unsigned mode = 0644);

// The target path with its extension "json" replaced by "json.tmp".
std::filesystem::path json_temp_path(const std::filesystem::path& target);

} // namespace norvane
