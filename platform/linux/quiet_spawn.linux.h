// Starting a program directly (no shell) with its standard streams on /dev/null; shared by
// the detached starts and the starts we wait for.
#pragma once

#include <expected>
#include <string>
#include <vector>

#include <sys/types.h>

namespace norvane::platform {

// The child's pid, or the system's description when it cannot be started. A new session
// detaches the child from our terminal and process group.
std::expected<pid_t, std::string>
quiet_spawn(const std::string& program, const std::vector<std::string>& args, bool new_session);

} // namespace norvane::platform
