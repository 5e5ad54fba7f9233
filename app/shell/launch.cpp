#include "app/shell/launch.h"

#include <algorithm>

namespace norvane::shell {

bool has_update_argument(const std::vector<std::string>& args_after_program) {
    return std::ranges::find(args_after_program, "--update") != args_after_program.end();
}

std::vector<std::pair<std::string, std::string>> desktop_defaults(const EnvLookup& env) {
    std::vector<std::pair<std::string, std::string>> out;
    const auto home = env("HOME");
    if (!env("LOCALAPPDATA")) {
        if (auto data_home = env("XDG_DATA_HOME"); data_home && data_home->starts_with("/"))
            out.emplace_back("LOCALAPPDATA", *data_home);
        else if (home)
            out.emplace_back("LOCALAPPDATA", *home + "/.local/share");
    }
    // Minecraft keeps ~/.minecraft on Linux, where Windows has %APPDATA%\.minecraft.
    if (!env("APPDATA") && home) out.emplace_back("APPDATA", *home);
    // Crash reports replace the user name by a placeholder.
    if (!env("USERNAME"))
        if (auto user = env("USER")) out.emplace_back("USERNAME", *user);
    return out;
}

} // namespace norvane::shell
