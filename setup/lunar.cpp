/*
 * Edits the Lunar Client launcher's JSON settings to add or drop the agent argument in
 * settings.jvmArgs. edit_lunar_settings resolves a link to its target, reads and parses the file,
 * computes the new arguments, and refuses an unexpected format or a read-only file. It then writes
 * a timestamped backup of the text as read, writes the new JSON to a temp beside the settings, and
 * renames it over. lunar_steps plugs this editor into edit_launcher. The enable and disable
 * commands then add or remove the Forge copies.
 */
#include "setup/lunar.h"

#include "core/command_table.h"
#include "core/json.h"
#include "core/json_lossless.h"
#include "platform/files.h"
#include "setup/agent_files.h"
#include "setup/clients.h"
#include "setup/processes.h"

namespace norvane {

namespace {

// The file a settings link points to, so the edit lands there and the link stays.
std::filesystem::path edited_file(const std::filesystem::path& settings_file) {
    std::error_code ec;
    // symlink_status does not follow the link, and a status error counts as not a link, so the
    // path is used as given.
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(settings_file, ec)))
        return settings_file;
    // canonical resolves the whole chain, so a link to a link edits the final file.
    auto target = std::filesystem::canonical(settings_file, ec);
    return ec ? settings_file : target; // a broken link fails at the read with the system's text
}

// Temporary files of backups whose writer was killed; the turn makes every one stale.
void remove_stale_backup_temps(const std::filesystem::path& backups_folder) {
    std::error_code ec;
    // Stops quietly at the first listing error: this cleanup never fails the edit.
    for (auto it = std::filesystem::directory_iterator(backups_folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = platform::path_to_utf8(it->path().filename());
        // Only files named like this editor's backup temps are removed; every other file in the
        // folder stays.
        if (name.starts_with("lunar-launcher-") && name.ends_with(".json.tmp") &&
            it->is_regular_file(ec)) {
            std::error_code ignored;
            std::filesystem::remove(it->path(), ignored);
        }
    }
}

} // namespace

std::expected<std::filesystem::path, std::string>
edit_lunar_settings(const FileLock& turn, const std::filesystem::path& settings_file,
                    const std::filesystem::path& backups_folder, const ArgumentEdit& edit,
                    int64_t seconds) {
    namespace fs = std::filesystem;
    const fs::path file = edited_file(settings_file);
    // The backup stores this original text rather than a re-dump, so it holds the file exactly as
    // read.
    auto text = read_whole_file(file, small_file_limit);
    if (!text) return std::unexpected("cannot read Lunar's settings: " + text.error());
    auto parsed = parse_json_lossless(*text);
    if (!parsed.value)
        return std::unexpected("Lunar's settings are not valid JSON: " + parsed.error);
    Json& doc = *parsed.value;

    // The edit runs before the format check. An edit failure is therefore reported even for a file
    // that would be refused later; in both cases nothing has been written yet.
    auto new_args = edit(lunar_jvm_args(doc));
    if (!new_args) return std::unexpected(new_args.error());

    // doc["settings"] would insert a member into a Json object, so contains is checked first. The
    // check also keeps a file without an object-valued settings from being reshaped.
    if (!doc.is_object() || !doc.contains("settings") || !doc["settings"].is_object())
        return std::unexpected(
            "Lunar's settings file has an unexpected format; nothing was changed");
    // Only jvmArgs changes. Whatever its old type, the new value is the edited string.
    doc["settings"]["jvmArgs"] = *new_args;

    // The player (or Lunar) made the file read-only on purpose: never replace it behind that.
    std::error_code ec;
    const fs::perms perms = fs::status(file, ec).permissions();
    // The replacement keeps the file's permission bits (a 0600 file stays private).
    const unsigned mode = ec ? 0644 : static_cast<unsigned>(perms & fs::perms::mask);
    // Only the owner write bit is tested; group and other bits do not matter.
    if (!ec && (perms & fs::perms::owner_write) == fs::perms::none)
        return std::unexpected(
            "Lunar's settings file is read-only, so nothing was changed: allow changes to it, "
            "then try again");

    // The backup folder and the backup come before any change to the settings, so a failure up to
    // the rename leaves the settings untouched.
    fs::create_directories(backups_folder, ec);
    if (ec) return std::unexpected("cannot create the backup folder: " + os_error_text(ec));
    remove_stale_backup_temps(backups_folder);

    // e.g. seconds 1700000000 gives lunar-launcher-1700000000.json.
    const fs::path backup =
        backups_folder / ("lunar-launcher-" + std::to_string(seconds) + ".json");
    // The temp name ends in .json.tmp, which is exactly what remove_stale_backup_temps looks for.
    if (auto done = write_file_atomic(turn, backup, *text, fs::path(backup) += ".tmp"); !done)
        return std::unexpected("cannot back up Lunar's settings: " + done.error());

    // The temp sits in the settings file's own folder, so the rename stays within one file system.
    const fs::path temp = fs::path(file) += ".norvane-tmp";
    if (auto written = write_temp_file(turn, temp, dump_pretty_lossless(doc), mode); !written)
        return std::unexpected("cannot write Lunar's settings: " + written.error());
    if (auto replaced = rename_over(temp, file); !replaced)
        return std::unexpected("cannot replace Lunar's settings: " + replaced.error());
    return backup;
}

std::expected<std::filesystem::path, std::string>
edit_lunar_settings(const std::filesystem::path& settings_file,
                    const std::filesystem::path& backups_folder, const ArgumentEdit& edit,
                    int64_t seconds) {
    auto turn = take_backups_turn(backups_folder);
    return edit_lunar_settings(turn, settings_file, backups_folder, edit, seconds);
}

namespace {

// The editor member is the FileLock overload, picked by the LauncherEditor pointer type.
const LauncherSteps lunar_steps{
    Launcher::Lunar,
    "Close the Lunar Client launcher first (tray icon > Quit), otherwise it overwrites the change.",
    agent_install_failed,
    lunar_settings_file,
    "cannot find Lunar Client's settings on this system",
    edit_lunar_settings,
};

} // namespace

std::expected<std::string, std::string> lunar_enable() {
    auto edited = edit_launcher(lunar_steps, true);
    if (!edited) return std::unexpected(edited.error());
    (void)update_lunar_forge_copies(); // best effort: the agent alone is enough for Lunar
    return "Norvane added to Lunar. Backup: " + platform::path_to_utf8(edited->backup);
}

std::expected<std::string, std::string> lunar_disable() {
    auto edited = edit_launcher(lunar_steps, false);
    if (!edited) return std::unexpected(edited.error());
    // Unlike enable, disable reports a failure to remove the Forge copies, even though the
    // launcher edit is already saved by then.
    if (auto removed = remove_lunar_forge_copies(); !removed)
        return std::unexpected(removed.error());
    return std::string("Norvane removed from Lunar.");
}

void register_lunar_commands(CommandTable& table) {
    table.add(sync_command("lunar_enable", {},
                           [](const Args&) { return text_or_failure(lunar_enable()); }));
    table.add(sync_command("lunar_disable", {},
                           [](const Args&) { return text_or_failure(lunar_disable()); }));
}

} // namespace norvane
