// Recognising the -javaagent: argument that loads Norvane in a JVM argument string.
#include "setup/clients.h"

namespace norvane {

namespace {

// Characters of the Unicode White_Space property.
bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// Decodes one UTF-8 character at i; a malformed byte reads as itself (never white space).
char32_t decode_at(std::string_view s, size_t i, size_t& length) {
    const auto c = static_cast<unsigned char>(s[i]);
    length = 1;
    int extra = 0;
    char32_t cp = c;
    if (c >= 0xC2 && c <= 0xDF) {
        extra = 1;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return c < 0x80 ? cp : 0xFFFD;
    }
    if (i + extra >= s.size()) return 0xFFFD;
    for (int k = 1; k <= extra; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms are malformed, not a disguised space.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000)) return 0xFFFD;
    length = static_cast<size_t>(extra) + 1;
    return cp;
}

} // namespace

std::vector<std::string> split_unicode_whitespace(std::string_view text) {
    std::vector<std::string> pieces;
    std::string current;
    for (size_t i = 0; i < text.size();) {
        size_t length = 1;
        const char32_t c = decode_at(text, i, length);
        if (is_white_space(c)) {
            if (!current.empty()) pieces.push_back(std::move(current));
            current.clear();
        } else {
            current.append(text.substr(i, length));
        }
        i += length;
    }
    if (!current.empty()) pieces.push_back(std::move(current));
    return pieces;
}

bool is_agent_argument(std::string_view token) {
    constexpr std::string_view prefix = "-javaagent:";
    if (token.size() < prefix.size() || !token.starts_with(prefix)) return false;
    std::string path(token);
    for (char& c : path)
        if (c == '\\') c = '/';
    return path.ends_with("/norvane-agent.jar");
}

bool has_agent_argument(std::string_view arguments) {
    for (const auto& piece : split_unicode_whitespace(arguments))
        if (is_agent_argument(piece)) return true;
    return false;
}

} // namespace norvane
