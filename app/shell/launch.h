// What the entry point decides before any window exists: the command line and the environment.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace norvane::shell {

// True when one argument after the program is exactly "--update".
bool has_update_argument(const std::vector<std::string>& args_after_program);

using EnvLookup = std::function<std::optional<std::string>(const char*)>;

// The variables a Linux desktop session lacks for the core's Windows-style lookups:
// LOCALAPPDATA, APPDATA and USERNAME, each only when unset; (name, value) pairs to set.
std::vector<std::pair<std::string, std::string>> desktop_defaults(const EnvLookup& env);

} // namespace norvane::shell
