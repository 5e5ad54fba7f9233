/*
 * Reads, writes and serves the app's settings file. Loading is all or nothing: any read, parse or
 * type failure yields the default settings, and members not named here are ignored. Changes go
 * through update_app_settings, which holds the file's write turn from load to save. The registered
 * commands expose the channel and the auto-update switch.
 */
#include "data/app_settings.h"

#include "core/command_table.h"
#include "core/data_folder.h"
#include "core/json.h"

namespace norvane {

std::optional<std::filesystem::path> app_settings_file() {
    return data_file("app.json");
}

AppSettings load_app_settings(const std::filesystem::path& file) {
    AppSettings defaults;
    auto text = read_file(file, small_file_limit);
    if (!text) return defaults;
    // Strict parsing rejects a member named twice, which also returns the defaults.
    auto doc = parse_json_strict(*text);
    if (!doc || !doc->is_object()) return defaults;
    // Any member of the wrong type makes the whole file invalid.
    AppSettings s;
    // Each member is optional, and an absent one keeps the default from AppSettings.
    if (auto it = doc->find("channel"); it != doc->end()) {
        if (!it->is_string()) return defaults;
        s.channel = it->get<std::string>();
    }
    if (auto it = doc->find("rolledBack"); it != doc->end()) {
        if (!it->is_object()) return defaults;
        for (const auto& [key, value] : it->items()) {
            if (!value.is_string()) return defaults;
            s.rolledBack[key] = value.get<std::string>();
        }
    }
    if (auto it = doc->find("overlay"); it != doc->end()) {
        if (!it->is_boolean()) return defaults;
        s.overlay = it->get<bool>();
    }
    if (auto it = doc->find("manualUpdates"); it != doc->end()) {
        if (!it->is_boolean()) return defaults;
        s.manualUpdates = it->get<bool>();
    }
    return s;
}

AppSettings load_app_settings() {
    auto file = app_settings_file();
    // With no data folder known, the defaults are returned without touching any file.
    return file ? load_app_settings(*file) : AppSettings{};
}

std::expected<void, std::string> save_app_settings(const std::filesystem::path& file,
                                                   const AppSettings& s) {
    auto turn = take_write_turn(file);
    return save_app_settings(turn, file, s);
}

std::expected<void, std::string>
save_app_settings(const FileLock& turn, const std::filesystem::path& file, const AppSettings& s) {
    // All four members are written every time, so a saved file always holds the full record.
    Json doc = Json::object();
    doc["channel"] = s.channel;
    Json rolled = Json::object();
    for (const auto& [target, version] : s.rolledBack)
        rolled[target] = version; // map: ascending
    doc["rolledBack"] = std::move(rolled);
    doc["overlay"] = s.overlay;
    doc["manualUpdates"] = s.manualUpdates;
    return atomic_json_write(turn, file, doc);
}

std::expected<void, std::string>
update_app_settings(const std::function<void(AppSettings&)>& change) {
    auto file = app_settings_file();
    if (!file) return std::unexpected(data_folder_missing);
    // From the read to the rename, so a concurrent change is never lost.
    auto turn = take_write_turn(*file);
    // Loads under the turn; a failed load yields the defaults, which the change then edits and
    // saves over the file.
    AppSettings s = load_app_settings(*file);
    change(s);
    return save_app_settings(turn, *file, s);
}

void register_app_settings_commands(CommandTable& table) {
    table.add(sync_command("get_channel", {}, [](const Args&) -> CommandResult {
        // Any stored value other than "beta", an empty channel included, reads as "stable".
        return Json(load_app_settings().channel == "beta" ? "beta" : "stable");
    }));
    table.add(sync_command(
        "set_channel", {{"channel", ArgType::String}}, [](const Args& a) -> CommandResult {
            const std::string channel = a.str("channel");
            // Only the two channel names are ever stored.
            if (channel != "stable" && channel != "beta") return std::unexpected("unknown channel");
            return null_or_failure(
                update_app_settings([&](AppSettings& s) { s.channel = channel; }));
        }));
    table.add(sync_command("get_auto_update", {}, [](const Args&) -> CommandResult {
        // The file stores the opposite: manualUpdates true means auto update is off.
        return Json(!load_app_settings().manualUpdates);
    }));
    table.add(sync_command(
        "set_auto_update", {{"on", ArgType::Bool}}, [](const Args& a) -> CommandResult {
            const bool on = a.flag("on");
            return null_or_failure(
                update_app_settings([&](AppSettings& s) { s.manualUpdates = !on; }));
        }));
}

} // namespace norvane
