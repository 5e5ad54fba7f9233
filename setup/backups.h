// Settings backups: the mod's four settings files and the app's two, gathered into one file.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace norvane {

class CommandTable;

struct BackupEntry {
    std::string name;
    uint64_t at = 0;
};

// <data folder>/settings-backups, or nullopt.
std::optional<std::filesystem::path> settings_backups_folder();

// <APPDATA>/.minecraft/config/norvane, or nullopt.
std::optional<std::filesystem::path> mod_config_folder();

// Writes norvane-settings-<seconds>.json; its name.
std::expected<std::string, std::string> backup_create(int64_t seconds);

// Backup files by the time in their names, newest first.
std::vector<BackupEntry> backup_list();

// Writes the backed-up files back to their six known places only; how many were written.
std::expected<unsigned, std::string> backup_restore(const std::string& name);

// Registers backup_create, backup_list, backup_restore and backup_open_folder.
void register_backup_commands(CommandTable& table);

} // namespace norvane
