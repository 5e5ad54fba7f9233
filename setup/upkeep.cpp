/*
 * At start, brings the installed agent and mod jars in line with the app's own copies.
 * decide_upkeep chooses per target whether to leave the copy alone, update it or roll it back,
 * using the health file, the app version and the rolledBack entry in settings. lunar_upkeep covers
 * the installed agent plus the Lunar Forge-mode copies. forge_upkeep covers each game folder's
 * first Norvane mod jar while holding the mods lock. copy_upkeep runs Lunar then Forge on one
 * loaded settings object and writes back only the rolledBack entries. run_startup relaunches with
 * --update when a copy was busy.
 */
#include "setup/upkeep.h"

#include "core/command_table.h"
#include "core/data_folder.h"
#include "core/identity.h"
#include "core/update_mode.h"
#include "data/app_settings.h"
#include "platform/platform.h"
#include "setup/agent_files.h"
#include "setup/clients.h"
#include "setup/folder_listing.h"

namespace norvane {

Json notices_json(const std::vector<Notice>& notices) {
    Json out = Json::array();
    for (const auto& notice : notices) {
        Json entry = Json::object();
        entry["kind"] = notice.kind;
        entry["target"] = notice.target;
        out.push_back(std::move(entry));
    }
    return out;
}

UpkeepDecision decide_upkeep(const std::optional<Health>& health, std::string_view app_version,
                             const std::optional<std::string>& rolled_back) {
    // Once a version has been rolled back, the entry equals that version, so the copy is left
    // alone until the app version changes.
    if (rolled_back && *rolled_back == app_version) return UpkeepDecision::LeaveAlone;
    // A missing health file or a health file from another version means the installed copy is not
    // yet this version's.
    if (!health || health->version != app_version) return UpkeepDecision::Update;
    // Example: version matches, 3 starts, not healthy, so RollBack. With 1 start, or with any
    // healthy run, the copy is updated instead.
    if (health->starts < 2 || health->healthy) return UpkeepDecision::Update;
    return UpkeepDecision::RollBack;
}

namespace {

std::optional<std::string> rolled_back_entry(const AppSettings& settings, const char* target) {
    auto it = settings.rolledBack.find(target);
    if (it == settings.rolledBack.end()) return std::nullopt;
    return it->second;
}

void lunar_upkeep(const fs::path& data, AppSettings& settings, UpkeepResult& result) {
    const fs::path installed = data / agent_jar_name;
    // Nothing is done for Lunar when no agent was ever installed in the data folder.
    if (!is_file(installed)) return;
    const auto health = read_health(data / health_lunar_file);
    switch (decide_upkeep(health, app_version, rolled_back_entry(settings, "lunar"))) {
    case UpkeepDecision::LeaveAlone:
        return;
    case UpkeepDecision::Update:
        if (auto app_agent = resolve_app_copy(agent_jar_name)) {
            auto changed = replace_keeping_previous(installed, *app_agent,
                                                    previous_copy_path(data, agent_jar_name));
            // A failed replacement sets busy. A successful one reports whether the contents
            // changed, and only a real change gives a notice.
            if (!changed)
                result.busy = true;
            else if (*changed)
                result.notices.push_back({"updated", "lunar"});
        }
        // The Forge-mode copies are refreshed even when the agent itself was already current.
        if (!update_lunar_forge_copies()) result.busy = true;
        return;
    case UpkeepDecision::RollBack:
        // Without a previous copy there is nothing to go back to; try again next start.
        if (restore_previous(previous_copy_path(data, agent_jar_name), installed)) {
            // rolledBack is recorded only after a successful restore.
            settings.rolledBack["lunar"] = app_version;
            result.notices.push_back({"rolledBack", "lunar"});
        }
        return;
    }
}

void forge_upkeep(const fs::path& data, AppSettings& settings, UpkeepResult& result) {
    std::vector<fs::path> jars;
    for (const auto& folder : game_folders())
        if (auto jar = first_norvane_jar(folder / "mods")) jars.push_back(*jar);
    // Returns before taking the lock when no game folder holds a jar.
    if (jars.empty()) return;
    // The lock is held until the function returns, covering both replacement and restore.
    const FileLock turn = take_mods_turn(); // a Forge install may be writing the same jars
    const fs::path previous = previous_copy_path(data, mod_jar_name);
    const auto health = read_health(data / health_forge_file);
    switch (decide_upkeep(health, app_version, rolled_back_entry(settings, "forge"))) {
    case UpkeepDecision::LeaveAlone:
        return;
    case UpkeepDecision::Update: {
        auto app_mod = resolve_app_copy(mod_jar_name);
        // With no app mod copy there is nothing to copy from; busy is not set.
        if (!app_mod) return;
        bool any_changed = false;
        for (const auto& jar : jars) {
            auto changed = replace_keeping_previous(jar, *app_mod, previous);
            if (!changed)
                result.busy = true;
            else if (*changed)
                any_changed = true;
        }
        if (any_changed) result.notices.push_back({"updated", "forge"});
        return;
    }
    case UpkeepDecision::RollBack:
        for (const auto& jar : jars)
            if (!restore_previous(previous, jar)) return;
        settings.rolledBack["forge"] = app_version;
        result.notices.push_back({"rolledBack", "forge"});
        return;
    }
}

} // namespace

UpkeepResult copy_upkeep() {
    UpkeepResult result;
    auto data = data_folder();
    auto settings_file = app_settings_file();
    // Without a data folder or settings file, the result is empty and not busy.
    if (!data || !settings_file) return result;
    AppSettings settings = load_app_settings(*settings_file);
    lunar_upkeep(*data, settings, result);
    forge_upkeep(*data, settings, result);
    // Only what the upkeep recorded, merged under the file's turn: a setting changed while the
    // jars were copied stays. The upkeep never fails.
    (void)update_app_settings([&](AppSettings& now) {
        for (const auto& [target, version] : settings.rolledBack)
            now.rolledBack[target] = version;
    });
    return result;
}

std::vector<Notice> run_startup(const fs::path& program) {
    if (update_mode()) return {};
    UpkeepResult result = copy_upkeep();
    // Update mode keeps retrying the upkeep until the game lets go of the jars.
    if (result.busy) (void)platform::spawn_detached(platform::path_to_utf8(program), {"--update"});
    return result.notices;
}

void register_upkeep_commands(CommandTable& table) {
    table.add(sync_command("startup", {}, [](const Args&) -> CommandResult {
        return notices_json(run_startup(platform::executable_path()));
    }));
}

} // namespace norvane
