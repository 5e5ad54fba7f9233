#include "app/update/restart.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/app_install.h"
#include "platform/files.h"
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

namespace {

struct ExitHook {
    std::mutex mutex;
    ExitHandler handler;
};

// Never destroyed: a worker may end the process while the main thread is already leaving.
ExitHook& exit_hook() {
    static ExitHook* const hook = new ExitHook;
    return *hook;
}

} // namespace

void set_exit_handler(ExitHandler handler) {
    std::lock_guard lock(exit_hook().mutex);
    exit_hook().handler = std::move(handler);
}

void end_process(int status) {
    std::fflush(nullptr);
    ExitHandler handler;
    {
        std::lock_guard lock(exit_hook().mutex);
        handler = exit_hook().handler;
    }
    if (handler) handler(status);
    // Other threads (the window loop, workers) may still run: no static destructors.
    std::_Exit(status);
}

void restart_app(const AppLocation& app, const std::vector<std::string>& args) {
    if (!platform::install_restarts_app())
        (void)platform::spawn_detached(platform::path_to_utf8(app.folder / app.executable), args);
    end_process(0);
}

} // namespace norvane
