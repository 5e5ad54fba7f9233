// The sequence turning Norvane on or off in a launcher shares: the launcher test, the agent
// (when adding), the settings and backup locations, then the edit during the backups' write turn.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/files.h"
#include "setup/processes.h"

namespace norvane {

// Maps the old argument string to the new one, or fails with a sentence.
using ArgumentEdit = std::function<std::expected<std::string, std::string>(std::string_view)>;

// Backs the launcher's settings up into the folder and applies the edit; the backup's path.
using LauncherEditor = std::expected<std::filesystem::path, std::string> (*)(
    const FileLock& turn, const std::filesystem::path& settings,
    const std::filesystem::path& backups_folder, const ArgumentEdit& edit, int64_t seconds);

struct LauncherSteps {
    Launcher launcher;
    const char* launcher_open;     // the refusal while the launcher runs
    std::string_view agent_failed; // the prefix of agent install failures
    std::optional<std::filesystem::path> (*settings)();
    const char* settings_missing; // the failure when the settings cannot be found
    LauncherEditor editor;
};

struct LauncherEdited {
    FileLock turn; // the caller's remaining steps run before it is released
    std::filesystem::path backup;
};

// Adds the agent argument (installing the agent first) or removes every agent argument.
std::expected<LauncherEdited, std::string> edit_launcher(const LauncherSteps& steps, bool adding);

// Takes the write turn shared by every launcher edit and the backups they make.
FileLock take_backups_turn(const std::filesystem::path& backups_folder);

// <data folder>/backups, where the Lunar and OneClient edits back the launchers' settings up.
std::optional<std::filesystem::path> launcher_backups_folder();

// Whole seconds since 1970 now: the name of a backup.
int64_t now_seconds();

} // namespace norvane
