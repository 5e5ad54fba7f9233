/*
 * Environment lookup, system name and proxy on Linux; an empty variable counts as unset, and no
 * system proxy is ever reported.
 */
#include <cstdlib>

#include "platform/platform.h"

namespace norvane::platform {

std::optional<std::string> env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

const char* os_name() {
    return "linux";
}

std::optional<SystemProxy> system_proxy(std::string_view) {
    return std::nullopt;
}

} // namespace norvane::platform
