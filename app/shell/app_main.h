// The app's start sequence, shared by the app's entry point and the test build's.
#pragma once

#include "app/shell/shell_options.h"

namespace norvane::shell {

// Runs Norvane: returns or exits with the process status.
int run_app(int argc, char** argv, ShellOptions options);

} // namespace norvane::shell
