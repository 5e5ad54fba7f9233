/*
 * Decodes UTF-8 one character at a time with decode_utf8_at, which every other function here uses
 * to step through text. Malformed bytes decode as U+FFFD with a length of one, so scans neither
 * stall nor skip the valid bytes after them. Those bytes count as non-white-space characters.
 */
#include "core/utf8.h"

#include <cstdint>

namespace norvane {

char32_t decode_utf8_at(std::string_view s, size_t i, size_t& length) {
    const auto c = static_cast<unsigned char>(s[i]);
    length = 1;
    if (c < 0x80) return c;
    size_t extra;
    char32_t cp;
    // The lead byte picks the length. For C3 A9, cp starts at 0x03 and the loop gives (0x03 << 6)
    // | 0x29 = 0xE9.
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return 0xFFFD;
    }
    // The sequence's last byte would sit at i + extra, which must lie inside the text.
    if (i + extra >= s.size()) return 0xFFFD;
    for (size_t k = 1; k <= extra; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed, not a disguised
    // character (an overlong space must not split an argument).
    if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
        cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0xFFFD;
    length = extra + 1;
    return cp;
}

bool is_valid_utf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        size_t length = 1;
        const char32_t c = decode_utf8_at(s, i, length);
        // A real U+FFFD is three bytes long; a one-byte one is a malformed sequence.
        if (c == 0xFFFD && length == 1) return false;
        i += length;
    }
    return true;
}

bool is_unicode_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

std::string_view trim_white_space(std::string_view text) {
    // start and end bound the first through last non-space character. If there is none, start
    // stays past end and an empty view at the end of the text is returned.
    size_t start = text.size();
    size_t end = 0;
    for (size_t i = 0; i < text.size();) {
        size_t length = 1;
        if (!is_unicode_white_space(decode_utf8_at(text, i, length))) {
            if (start == text.size()) start = i;
            end = i + length;
        }
        i += length;
    }
    return start < end ? text.substr(start, end - start) : text.substr(text.size());
}

std::vector<std::string> split_unicode_whitespace(std::string_view text) {
    std::vector<std::string> pieces;
    std::string current;
    for (size_t i = 0; i < text.size();) {
        size_t length = 1;
        if (is_unicode_white_space(decode_utf8_at(text, i, length))) {
            if (!current.empty()) pieces.push_back(std::move(current));
            current.clear();
        } else {
            // Malformed bytes are copied into the piece as they are.
            current.append(text.substr(i, length));
        }
        i += length;
    }
    if (!current.empty()) pieces.push_back(std::move(current));
    return pieces;
}

std::string_view first_chars(std::string_view text, size_t n) {
    size_t i = 0;
    // Stops after n characters or at the end of the text; an n of 0 gives an empty view.
    for (size_t count = 0; i < text.size() && count < n; ++count) {
        size_t length = 1;
        decode_utf8_at(text, i, length);
        i += length;
    }
    return text.substr(0, i);
}

} // namespace norvane
