#include "platform/desktop_watch.h"

#include <string>

namespace norvane::platform {

bool is_game_window_title(std::string_view title) {
    std::string lower(title);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower.find("minecraft") != std::string::npos ||
           lower.find("badlion") != std::string::npos;
}

} // namespace norvane::platform
