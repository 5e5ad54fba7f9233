/*
 * Guards and wraps the JSON library for the app's own files and for outside answers. Both parsers
 * first run safe_to_parse, a cheap byte scan that rejects raw NULs and deep nesting, then parse
 * without exceptions, so every failure comes back as nullopt. The strict form adds a parse
 * callback that tracks member names per open object. Writes go through dump_pretty and the shared
 * atomic file writer under the file's write turn.
 */
#include "core/json.h"

#include <set>
#include <vector>

namespace norvane {

namespace {

// Our files nest a few levels; a file nested millions deep would cost gigabytes to build.
constexpr int max_json_depth = 512;

// Counts open brackets outside strings and tracks escapes, so a quote after a backslash does not
// end a string. For example "[[1]]" peaks at depth 2, and a "{" inside a string is not counted.
bool nests_too_deep(std::string_view text) {
    int depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (const char c : text) {
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > max_json_depth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// The parser stops at a NUL byte as if the text ended there; JSON never holds a raw one.
bool safe_to_parse(std::string_view text) {
    return text.find('\0') == std::string_view::npos && !nests_too_deep(text);
}

} // namespace

std::optional<Json> parse_json_bounded(std::string_view text) {
    if (!safe_to_parse(text)) return std::nullopt;
    Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    // With exceptions off, a syntax error yields a discarded value instead of throwing.
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::optional<Json> parse_json_strict(std::string_view text) {
    if (!safe_to_parse(text)) return std::nullopt;
    // One set of member names per open object; a repeat makes the document invalid.
    std::vector<std::set<std::string>> seen;
    bool duplicate = false;
    auto callback = [&](int /*depth*/, Json::parse_event_t event, Json& parsed) {
        switch (event) {
        case Json::parse_event_t::object_start:
            seen.emplace_back();
            break;
        case Json::parse_event_t::object_end:
            if (!seen.empty()) seen.pop_back();
            break;
        case Json::parse_event_t::key:
            // For a key event the parsed value holds the member name. insert reports false when
            // the innermost open object already had it, as in {"a":1,"a":2}.
            if (!seen.empty() && !seen.back().insert(parsed.get<std::string>()).second)
                duplicate = true;
            break;
        default:
            break;
        }
        return !duplicate;
    };
    Json value = Json::parse(text.begin(), text.end(), callback, /*allow_exceptions=*/false);
    if (duplicate || value.is_discarded()) return std::nullopt;
    return value;
}

std::string dump_pretty(const Json& value) {
    // The replace handler writes invalid UTF-8 in strings as U+FFFD rather than throwing, and
    // false keeps non-ASCII text unescaped.
    return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

std::string dump_compact(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::filesystem::path json_temp_path(const std::filesystem::path& target) {
    auto temp = target;
    // For "data/app.json" this gives "data/app.json.tmp".
    temp.replace_extension(".json.tmp");
    return temp;
}

std::expected<void, std::string> atomic_json_write(const FileLock& turn,
                                                   const std::filesystem::path& target,
                                                   const Json& value, unsigned mode) {
    return write_file_atomic(turn, target, dump_pretty(value), json_temp_path(target), mode);
}

std::expected<void, std::string> atomic_json_write(const std::filesystem::path& target,
                                                   const Json& value, unsigned mode) {
    // The turn is held until the write returns, covering both the temporary file and the rename.
    auto turn = take_write_turn(target);
    return atomic_json_write(turn, target, value, mode);
}

} // namespace norvane
