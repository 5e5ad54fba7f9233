// Restarting into a freshly installed version.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/update/updater.h"

namespace norvane {

// The arguments this process was started with, program path excluded.
std::vector<std::string> launch_arguments();

// Starts the app's program again with `args` (failures ignored; on Windows the installer
// does it instead), then ends this process with status 0.
[[noreturn]] void restart_app(const AppLocation& app, const std::vector<std::string>& args);

// Ends the process with `status`, from any thread: through the exit handler when one is set,
// otherwise at once.
[[noreturn]] void end_process(int status);

// How the running app ends: its window loop closes the web views first. Called from any
// thread; it never returns to a thread other than the loop's. An empty handler: none.
using ExitHandler = std::function<void(int status)>;
void set_exit_handler(ExitHandler handler);

} // namespace norvane
