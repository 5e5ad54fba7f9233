// Recognising the -javaagent: argument that loads Norvane in a JVM argument string.
#include "setup/clients.h"

namespace norvane {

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
