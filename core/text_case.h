// ASCII-only case folding: the names we compare (executables, file names) need no more.
#pragma once

#include <string>
#include <string_view>

namespace norvane {

// The text with A-Z turned into a-z; every other byte unchanged.
inline std::string lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace norvane
