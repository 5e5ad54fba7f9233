// Starting a program directly (no shell, no console window) with its standard streams on NUL;
// shared by the detached starts and the starts we wait for.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/windows/wide.windows.h"

namespace norvane::platform {

struct Started {
    Handle process;
    DWORD pid = 0;
};

// The full path of a program of Windows itself ("taskkill.exe" in the system folder,
// "explorer.exe" in the Windows folder): never found through the search order, which looks
// in our own folder and the working folder first.
std::string system_program(const wchar_t* name);

// The started process, or the system's description when it cannot be started. A program
// without a folder part is found the way CreateProcessW finds it (PATH among others).
std::expected<Started, std::string>
quiet_spawn(const std::string& program, const std::vector<std::string>& args, bool new_group);

// The same with a whole command line, for programs that do not read theirs by the usual rules.
std::expected<Started, std::string> quiet_spawn_line(std::wstring line, bool new_group);

// Explorer's command line to show a folder: the folder always in quotes, without a trailing
// backslash, since explorer splits an unquoted argument at commas.
std::wstring explorer_command_line(const std::string& explorer,
                                   const std::filesystem::path& folder);

} // namespace norvane::platform
