// UTF-8 text: validation, decoding, Unicode white space, trimming and splitting.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace norvane {

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF).
bool is_valid_utf8(std::string_view text);

// The character starting at byte i and its length in bytes; a malformed or cut sequence reads
// as U+FFFD one byte long, so a scan always moves on.
char32_t decode_utf8_at(std::string_view text, size_t i, size_t& length);

// Characters of the Unicode White_Space property.
bool is_unicode_white_space(char32_t c);

// The text without leading and trailing Unicode white space.
std::string_view trim_white_space(std::string_view text);

// Pieces separated by runs of Unicode white space; no empty pieces.
std::vector<std::string> split_unicode_whitespace(std::string_view text);

// The first n characters (a malformed byte counts as one).
std::string_view first_chars(std::string_view text, size_t n);

} // namespace norvane
