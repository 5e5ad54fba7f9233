// Turning Norvane on and off in Lunar Client: the agent argument in the launcher's JVM arguments.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "setup/launcher_edit.h"

namespace norvane {

class CommandTable;

// Backs the settings file up as <backups>/lunar-launcher-<seconds>.json, then rewrites its
// /settings/jvmArgs through "<file>.norvane-tmp" and a rename. A link is edited where it points
// and stays a link; the file keeps its permission bits; a read-only file is refused. The
// backup's path. The first form takes the backups' write turn itself.
std::expected<std::filesystem::path, std::string>
edit_lunar_settings(const std::filesystem::path& settings_file,
                    const std::filesystem::path& backups_folder, const ArgumentEdit& edit,
                    int64_t seconds);
std::expected<std::filesystem::path, std::string>
edit_lunar_settings(const FileLock& turn, const std::filesystem::path& settings_file,
                    const std::filesystem::path& backups_folder, const ArgumentEdit& edit,
                    int64_t seconds);

// lunar_enable and lunar_disable as commands (they refuse while the launcher runs).
std::expected<std::string, std::string> lunar_enable();
std::expected<std::string, std::string> lunar_disable();

// Registers lunar_enable and lunar_disable.
void register_lunar_commands(CommandTable& table);

} // namespace norvane
