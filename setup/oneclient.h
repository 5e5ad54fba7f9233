// Turning Norvane on and off in OneClient: the agent argument in the launch arguments of every
// settings profile a 1.8.9 instance uses, inside OneClient's SQLite database.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

#include "setup/launcher_edit.h"

namespace norvane {

class CommandTable;

// Backs the database up (with its -wal/-shm companions), then rewrites the launch arguments of
// every 1.8.9 profile in one transaction: all or none. The backup database's path.
// The first form takes the backups' write turn itself.
std::expected<std::filesystem::path, std::string>
edit_oneclient_database(const std::filesystem::path& database,
                        const std::filesystem::path& backups_folder, const ArgumentEdit& edit,
                        int64_t seconds);
std::expected<std::filesystem::path, std::string>
edit_oneclient_database(const FileLock& turn, const std::filesystem::path& database,
                        const std::filesystem::path& backups_folder, const ArgumentEdit& edit,
                        int64_t seconds);

// The commands (they refuse while the launcher runs).
std::expected<std::string, std::string> oneclient_enable();
std::expected<std::string, std::string> oneclient_disable();

// Registers oneclient_enable and oneclient_disable.
void register_oneclient_commands(CommandTable& table);

} // namespace norvane
