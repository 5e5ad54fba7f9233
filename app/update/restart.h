// Restarting into a freshly installed version.
#pragma once

#include <string>
#include <vector>

#include "app/update/updater.h"

namespace norvane {

// The arguments this process was started with, program path excluded.
std::vector<std::string> launch_arguments();

// Starts the app's program again with `args` (failures ignored; on Windows the installer
// does it instead), then ends this process with status 0.
[[noreturn]] void restart_app(const AppLocation& app, const std::vector<std::string>& args);

// Ends the process at once with `status`, from any thread.
[[noreturn]] void end_process(int status);

} // namespace norvane
