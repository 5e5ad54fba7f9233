/*
 * Collects the installed, enabled and running state of Lunar and OneClient, whether Forge and
 * Badlion are installed, and the game folders, all into one JSON object for the status command.
 * client_running answers whether any process other than the app's own matches a target.
 */
#include "setup/status.h"

#include "core/command_table.h"
#include "setup/clients.h"
#include "setup/folder_listing.h"

namespace norvane {

namespace {

Json game_dir_json(const GameDir& dir) {
    Json out = Json::object();
    // The path is converted to UTF-8 so folder names outside ASCII keep their text in JSON.
    out["path"] = platform::path_to_utf8(dir.path);
    out["hasNorvane"] = dir.hasNorvane;
    out["otherMods"] = dir.otherMods;
    return out;
}

} // namespace

Json client_status() {
    const LunarState lunar = lunar_state();
    const OneClientState oneclient = oneclient_state();
    const bool lunar_running = launcher_running(Launcher::Lunar);
    const bool forge = forge_installed();
    Json dirs = Json::array();
    bool badlion = false;
    // Without an app data folder, gameDirs stays empty and badlionInstalled false, while the other
    // fields are still filled.
    if (auto appdata = appdata_folder()) {
        for (const auto& dir : game_dirs())
            dirs.push_back(game_dir_json(dir));
        badlion = is_folder(*appdata / "Badlion Client");
    }
    const bool oneclient_running = launcher_running(Launcher::OneClient);

    Json out = Json::object();
    out["lunarInstalled"] = lunar.installed;
    out["lunarEnabled"] = lunar.enabled;
    out["lunarRunning"] = lunar_running;
    out["forgeInstalled"] = forge;
    out["gameDirs"] = std::move(dirs);
    out["badlionInstalled"] = badlion;
    out["oneclientInstalled"] = oneclient.installed;
    out["oneclientHas189"] = oneclient.has189;
    out["oneclientEnabled"] = oneclient.enabled;
    out["oneclientRunning"] = oneclient_running;
    return out;
}

void register_status_commands(CommandTable& table) {
    table.add(
        sync_command("status", {}, [](const Args&) -> CommandResult { return client_status(); }));
    table.add(sync_command("client_running", {{"target", ArgType::String}},
                           [](const Args& args) -> CommandResult {
                               // A target outside the known ones matches no process, so the
                               // command answers false rather than failing.
                               return !matching_client_processes(args.str("target")).empty();
                           }));
}

} // namespace norvane
