#include "core/json.h"

#include <fstream>
#include <set>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace norvane {

namespace {

// Our files nest a few levels; a file nested millions deep would cost gigabytes to build.
constexpr int max_json_depth = 512;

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
    return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

std::string dump_compact(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<std::string> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // A read error (a folder in the file's place, a failing disk) throws from the stream buffer.
    try {
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) return std::nullopt;
        return text;
    } catch (const std::ios_base::failure&) {
        return std::nullopt;
    }
}

bool is_valid_utf8(std::string_view s) {
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len;
        uint32_t cp;
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n) return false;
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
            cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

std::string os_error_text(const std::error_code& ec) { return ec.message(); }

std::filesystem::path json_temp_path(const std::filesystem::path& target) {
    auto temp = target;
    temp.replace_extension(".json.tmp");
    return temp;
}

std::expected<void, std::string> write_file_atomic(const std::filesystem::path& target,
                                                   std::string_view text,
                                                   const std::filesystem::path& temp,
                                                   unsigned mode) {
    std::error_code ec;
    if (target.has_parent_path()) {
        std::filesystem::create_directories(target.parent_path(), ec);
        if (ec) return std::unexpected(os_error_text(ec));
    }
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd >= 0) ::fchmod(fd, mode);
    if (fd < 0) return std::unexpected(os_error_text({errno, std::generic_category()}));
    // A failed write must not leave its half (or a secret) lying beside the target.
    const auto fail = [&temp](std::error_code error) -> std::expected<void, std::string> {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return std::unexpected(os_error_text(error));
    };
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return fail({err, std::generic_category()});
        }
        done += static_cast<size_t>(w);
    }
    // The data must be on disk before the rename makes it the target.
    const int synced = ::fsync(fd) == 0 ? 0 : errno;
    const int closed = ::close(fd) == 0 ? 0 : errno;
    if (synced != 0 || closed != 0)
        return fail({synced ? synced : closed, std::generic_category()});
    std::filesystem::rename(temp, target, ec);
    if (ec) return fail(ec);
    return {};
}

std::expected<void, std::string> atomic_json_write(const std::filesystem::path& target,
                                                   const Json& value, unsigned mode) {
    return write_file_atomic(target, dump_pretty(value), json_temp_path(target), mode);
}

} // namespace norvane
