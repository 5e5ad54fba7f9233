/*
 * Finds the game log the overlay follows and registers the commands for the overlay switch and the
 * log choice. A path saved under "log" in overlay.json in the data folder wins; otherwise the
 * first Badlion place holding a regular file is used, or the first place when none does. Commands
 * that change the setting or the choice call settings_changed only after their write succeeds, so
 * the producer starts, stops or moves to the new log within the same command.
 */
#include "overlay/overlay_control.h"

#include "core/command_table.h"
#include "core/data_folder.h"
#include "core/files.h"
#include "core/json.h"
#include "data/app_settings.h"
#include "overlay/overlay.h"
#include "overlay/overlay_state.h"
#include "platform/desktop_watch.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "setup/clients.h"

namespace norvane {

namespace fs = std::filesystem;

namespace {

constexpr const char* choice_file = "overlay.json";
constexpr const char* not_a_log = "not a game log";

// Any failure gives nullopt: no data file, a read over 64 KiB limit, bad JSON, a missing or
// non-string "log", or an empty string, which is how overlay_log_set clears the choice.
std::optional<fs::path> chosen_game_log() {
    auto file = data_file(choice_file);
    if (!file) return std::nullopt;
    auto text = read_file(*file, 64 << 10);
    if (!text) return std::nullopt;
    auto doc = parse_json_bounded(*text);
    if (!doc || !doc->is_object() || !doc->contains("log") || !(*doc)["log"].is_string())
        return std::nullopt;
    const auto log = (*doc)["log"].get<std::string>();
    if (log.empty()) return std::nullopt;
    return platform::path_from_utf8(log);
}

bool is_plain_file(const fs::path& file) {
    std::error_code ec;
    // The error_code overload turns an unreadable path into false instead of an exception.
    return fs::is_regular_file(file, ec);
}

} // namespace

std::vector<fs::path> badlion_game_logs() {
    std::vector<fs::path> out;
    // Badlion writes into the game's own Minecraft folder.
    for (const auto& folder : minecraft_folder_places())
        out.push_back(folder / "logs" / "blclient" / "minecraft" / "latest.log");
    return out;
}

std::optional<fs::path> badlion_game_log() {
    const auto places = badlion_game_logs();
    if (places.empty()) return std::nullopt;
    for (const auto& place : places)
        if (is_plain_file(place)) return place;
    // A path that does not exist yet is still returned, so the overlay can start following a log
    // the game writes later; overlay_log then reports found as false.
    return places.front();
}

std::optional<fs::path> overlay_game_log() {
    if (auto chosen = chosen_game_log()) return chosen;
    return badlion_game_log();
}

void register_overlay_commands(CommandTable& table, Overlay& overlay) {
    table.add(sync_command("overlay_snapshot", {}, [&overlay](const Args&) -> CommandResult {
        // Copied under the state's lock, encoded outside it.
        auto snapshot = overlay.snapshot();
        return snapshot ? overlay_snapshot_json(*snapshot) : Json(nullptr);
    }));
    table.add(sync_command("overlay_get", {}, [](const Args&) -> CommandResult {
        return Json(load_app_settings().overlay);
    }));
    table.add(sync_command(
        "overlay_set", {{"on", ArgType::Bool}}, [&overlay](const Args& a) -> CommandResult {
            const bool on = a.flag("on");
            auto saved = update_app_settings([&](AppSettings& s) { s.overlay = on; });
            // At once: the producer starts or stops with the answer.
            if (saved) overlay.settings_changed();
            // A failed save leaves the producer as it was.
            return null_or_failure(saved);
        }));
    table.add(sync_command("overlay_log", {}, [](const Args&) -> CommandResult {
        const auto log = overlay_game_log();
        Json out = Json::object();
        out["path"] = log ? Json(platform::path_to_utf8(*log)) : Json(nullptr);
        out["found"] = log && is_plain_file(*log);
        out["chosen"] = chosen_game_log().has_value();
        // settings_changed also requires this, so false here means the producer never runs.
        out["keyState"] = platform::desktop_watch_supported();
        return out;
    }));
    table.add(sync_command("overlay_log_set", {{"path", ArgType::String}},
                           [&overlay](const Args& a) -> CommandResult {
                               const std::string& path = a.str("path");
                               // An empty path skips the checks and clears the choice, so
                               // overlay_game_log falls back to Badlion's log.
                               if (!path.empty()) {
                                   const fs::path file = platform::path_from_utf8(path);
                                   // A game log is a regular file; anything else would never grow
                                   // lines.
                                   if (file.extension() != ".log" || !is_plain_file(file))
                                       return std::unexpected(std::string(not_a_log));
                               }
                               auto target = required_data_file(choice_file);
                               if (!target) return std::unexpected(target.error());
                               Json doc = Json::object();
                               doc["log"] = path;
                               auto written = atomic_json_write(*target, doc);
                               // When the new path differs from the one being followed,
                               // settings_changed retires the running producer and starts one on
                               // it.
                               if (written) overlay.settings_changed();
                               return null_or_failure(written);
                           }));
}

} // namespace norvane
