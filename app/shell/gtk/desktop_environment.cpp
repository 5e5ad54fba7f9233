// A Linux desktop session lacks the Windows-style variables the core looks up: fill them in.
#include <cstdlib>

#include "app/shell/backend.h"
#include "app/shell/launch.h"
#include "platform/platform.h"

namespace norvane::shell {

void prepare_desktop_environment() {
    for (const auto& [name, value] :
         desktop_defaults([](const char* n) { return platform::env(n); }))
        ::setenv(name.c_str(), value.c_str(), 0);
}

} // namespace norvane::shell
