/*
 * Tells the game's window apart from others by its title and by the file name of its process. Both
 * are compared with ASCII letters folded to lower case, and only both tests together mark the
 * game.
 */
#include "platform/desktop_watch.h"

#include <string>

namespace norvane::platform {

namespace {

std::string lower_ascii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

} // namespace

bool is_game_window_title(std::string_view title) {
    const std::string lower = lower_ascii(title);
    return lower.find("minecraft") != std::string::npos ||
           lower.find("badlion") != std::string::npos;
}

bool is_game_process(std::string_view executable) {
    // Either slash ends the folder part: "C:\Java\bin\JAVAW.EXE" leaves "javaw.exe", then "javaw".
    const auto slash = executable.find_last_of("/\\");
    std::string name =
        lower_ascii(slash == std::string_view::npos ? executable : executable.substr(slash + 1));
    if (name.ends_with(".exe")) name.resize(name.size() - 4);
    return name == "java" || name == "javaw";
}

bool is_game_window(std::string_view title, std::string_view executable) {
    return is_game_window_title(title) && is_game_process(executable);
}

} // namespace norvane::platform
