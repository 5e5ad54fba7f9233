/*
 * Checks text against the Minecraft name rule by its length in bytes and by testing each byte
 * against an ASCII set.
 */
#include "data/name_rule.h"

#include <algorithm>

namespace norvane {

bool is_minecraft_name(std::string_view text) {
    if (text.size() < 3 || text.size() > 16) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_';
    });
}

} // namespace norvane
