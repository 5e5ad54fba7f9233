// The app's own settings record in "app.json".
#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/files.h"

namespace norvane {

class CommandTable;

struct AppSettings {
    std::string channel;                           // "beta" selects beta, anything else stable
    std::map<std::string, std::string> rolledBack; // target -> app version rolled back for
    bool overlay = false;
    bool manualUpdates = false;
};

// data folder + "app.json", or nullopt when the data folder is unknown.
std::optional<std::filesystem::path> app_settings_file();

// Never fails: a missing, unreadable or invalid file gives the defaults.
AppSettings load_app_settings(const std::filesystem::path& file);

// As above, defaults when the data folder is unknown.
AppSettings load_app_settings();

// Atomic whole-file write; the error text on failure. The first form takes the file's write
// turn itself.
std::expected<void, std::string> save_app_settings(const std::filesystem::path& file,
                                                   const AppSettings& settings);
std::expected<void, std::string> save_app_settings(const FileLock& turn,
                                                   const std::filesystem::path& file,
                                                   const AppSettings& settings);

// Loads, applies the change and saves; fails with the data-folder sentence when unknown.
std::expected<void, std::string>
update_app_settings(const std::function<void(AppSettings&)>& change);

// get_channel, set_channel, get_auto_update, set_auto_update, overlay_get, overlay_set.
void register_app_settings_commands(CommandTable& table);

} // namespace norvane
