#include "app/update/restart.h"

#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

namespace norvane {

std::vector<std::string> launch_arguments() {
    const uint32_t self = platform::current_pid();
    for (auto& p : platform::processes()) {
        if (p.pid != self) continue;
        if (!p.args.empty()) p.args.erase(p.args.begin());
        return p.args;
    }
    return {};
}

void end_process(int status) {
    // Other threads (the window loop, workers) may still run: no static destructors.
    std::fflush(nullptr);
    std::_Exit(status);
}

void restart_app(const AppLocation& app, const std::vector<std::string>& args) {
    (void)platform::spawn_detached((app.folder / app.executable).string(), args);
    end_process(0);
}

} // namespace norvane
