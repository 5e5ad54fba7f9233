// Which Minecraft launchers and games are running, from a process snapshot.
// Executable names compare case-insensitively, so the Windows names ("Lunar Client.exe") and
// the Linux ones ("lunarclient", argv[0]'s base name) both match.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace norvane {

enum class Launcher { Lunar, OneClient };

// The executable name is one of the launcher's names (any letter case).
bool is_launcher_process(Launcher launcher, const platform::ProcessInfo& process);

// One of the snapshot's processes is the launcher.
bool launcher_running(Launcher launcher, const std::vector<platform::ProcessInfo>& snapshot);

// As above over a fresh snapshot.
bool launcher_running(Launcher launcher);

// The client process match for a target ("lunar", "oneclient", "forge"); any other target,
// and the process with id own_pid, never match.
bool client_process_matches(std::string_view target, const platform::ProcessInfo& process,
                            uint32_t own_pid);

// Ids of the snapshot's processes matching the target, the app's own process left out.
std::vector<uint32_t> matching_client_processes(std::string_view target,
                                                const std::vector<platform::ProcessInfo>& snapshot);

// As above over a fresh snapshot.
std::vector<uint32_t> matching_client_processes(std::string_view target);

} // namespace norvane
