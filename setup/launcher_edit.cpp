/*
 * Runs the enable/disable sequence every launcher shares, with a LauncherSteps table supplying the
 * launcher's messages, settings locator and editor. The cheap refusals come first: launcher
 * running, then agent install when adding. After that the settings and backup folders are looked
 * up. The edit itself runs while the backups' write turn is held, and the turn is handed back to
 * the caller inside the result.
 */
#include "setup/launcher_edit.h"

#include <chrono>

#include "core/data_folder.h"
#include "platform/files.h"
#include "setup/agent_argument.h"
#include "setup/agent_files.h"

namespace norvane {

int64_t now_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::optional<std::filesystem::path> launcher_backups_folder() {
    return data_file("backups");
}

FileLock take_backups_turn(const std::filesystem::path& backups_folder) {
    // Beside the folder, not in it: the folder lists backups only.
    return take_write_turn(backups_folder);
}

std::expected<LauncherEdited, std::string> edit_launcher(const LauncherSteps& steps, bool adding) {
    if (launcher_running(steps.launcher)) return std::unexpected(steps.launcher_open);
    std::string agent_path;
    if (adding) {
        auto agent = install_agent(steps.agent_failed);
        if (!agent) return std::unexpected(agent.error());
        agent_path = agent_path_text(*agent);
    }
    auto settings = steps.settings();
    if (!settings) return std::unexpected(steps.settings_missing);
    auto backups = launcher_backups_folder();
    if (!backups) return std::unexpected("cannot find the backup folder on this system");
    // The lambda captures adding and agent_path by reference. It runs only inside the editor call
    // below, while both are still alive.
    const ArgumentEdit edit = [&](std::string_view old) -> std::expected<std::string, std::string> {
        if (adding) return add_agent_argument(old, agent_path);
        return remove_agent_arguments(old);
    };
    // The turn is taken before the editor runs and then moved into the result. The caller's
    // remaining steps therefore stay serialized against other edits.
    auto turn = take_backups_turn(*backups);
    // now_seconds is read once here, so each edit gets one backup name.
    auto backup = steps.editor(turn, *settings, *backups, edit, now_seconds());
    if (!backup) return std::unexpected(backup.error());
    return LauncherEdited{std::move(turn), std::move(*backup)};
}

} // namespace norvane
