/*
 * Gathers the mod's four settings files from <default game folder>/config/norvane and the app's
 * two from the data folder into one JSON document, which is written as
 * norvane-settings-<seconds>.json in the backups folder. A restore writes the backed-up values
 * back only to the six fixed places picked by key, never to a path taken from the backup itself.
 * Create and restore both hold the backups folder's write turn. Listing reads the time out of each
 * file name, not out of the file. The four commands wrap these functions and pass error text
 * through.
 */
#include "setup/backups.h"

#include <algorithm>
#include <charconv>

#include "core/command_table.h"
#include "core/data_folder.h"
#include "core/json.h"
#include "core/json_lossless.h"
#include "platform/platform.h"
#include "setup/clients.h"
#include "setup/folder_listing.h"
#include "setup/launcher_edit.h"

namespace norvane {

namespace fs = std::filesystem;

namespace {

// A backup's name is prefix + decimal seconds + suffix, such as "norvane-settings-42.json";
// time_from_name and backup_restore check the same two ends.
constexpr const char* prefix = "norvane-settings-";
constexpr const char* suffix = ".json";
// Passed to read_file as the size limit, so a larger settings file or backup is read as absent.
constexpr uintmax_t max_file_bytes = 2'000'000;

// Keys in a backup are "mod/<name>" and "app/<name>" built from these two lists, and
// restore_target matches keys against the same lists, so an entry added here is both backed up and
// restorable.
constexpr const char* mod_files[] = {"norvane.json", "norvane-tags.json", "norvane-monthly.json",
                                     "norvane-encounters.json"};
constexpr const char* app_files[] = {"appearance.json", "app.json"};

// A file counts only when it is small enough, UTF-8 text and JSON.
std::optional<Json> read_json_file(const fs::path& file) {
    auto text = read_file(file, max_file_bytes);
    if (!text || !is_valid_utf8(*text)) return std::nullopt;
    // A file that fails to parse gives no value, so it is skipped like a missing one.
    return parse_json_lossless(*text).value;
}

// The seconds between prefix and suffix, or nullopt. "norvane-settings-42.json" gives 42,
// "norvane-settings-.json" fails the length test, "norvane-settings--5.json" fails the digit test.
std::optional<uint64_t> time_from_name(const std::string& name) {
    if (name.size() <= std::string_view(prefix).size() + std::string_view(suffix).size() ||
        !name.starts_with(prefix) || !name.ends_with(suffix))
        return std::nullopt;
    std::string_view digits(name);
    digits.remove_prefix(std::string_view(prefix).size());
    digits.remove_suffix(std::string_view(suffix).size());
    // from_chars does not accept a leading '+', so one plus sign is dropped here; "+42" reads as
    // 42.
    if (digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    uint64_t at = 0;
    auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), at);
    // A digit run too large for uint64_t makes from_chars report out of range, so the name is not
    // a backup.
    if (err != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return at;
}

// The place a backup key restores to; nullopt for anything but the six known files.
std::optional<fs::path> restore_target(const std::string& key) {
    // An exact match only: "mod/norvane.json" goes to <mod config folder>/norvane.json, while
    // "mod/../x" or any other key matches nothing.
    for (const char* f : mod_files)
        if (key == std::string("mod/") + f) {
            auto folder = mod_config_folder();
            // Without the folder the key is skipped by backup_restore, not failed.
            return folder ? std::optional(*folder / f) : std::nullopt;
        }
    for (const char* f : app_files)
        if (key == std::string("app/") + f) {
            auto folder = data_folder();
            return folder ? std::optional(*folder / f) : std::nullopt;
        }
    return std::nullopt;
}

// The caller's turn goes along to write_file_atomic, which writes through json_temp_path(target)
// before the target takes the new text.
std::expected<void, std::string> write_whole(const FileLock& turn, const fs::path& target,
                                             const std::string& text) {
    return write_file_atomic(turn, target, text, json_temp_path(target));
}

// Temporary files of backups whose writer was killed; the turn makes every one stale.
void remove_stale_temps(const fs::path& folder) {
    auto listing = list_folder(folder);
    if (!listing) return;
    for (const auto& path : *listing) {
        const std::string name = platform::path_to_utf8(path.filename());
        std::error_code ec;
        if (name.starts_with(prefix) && name.ends_with(".json.tmp") &&
            fs::is_regular_file(fs::symlink_status(path, ec)))
            fs::remove(path, ec);
    }
}

} // namespace

std::optional<fs::path> settings_backups_folder() {
    return data_file("settings-backups");
}

std::optional<fs::path> mod_config_folder() {
    auto game = default_game_folder();
    if (!game) return std::nullopt;
    return *game / "config" / "norvane";
}

std::expected<std::string, std::string> backup_create(int64_t seconds) {
    Json files = Json::object();
    if (auto folder = mod_config_folder())
        for (const char* f : mod_files)
            if (auto value = read_json_file(*folder / f)) files[std::string("mod/") + f] = *value;
    if (auto folder = data_folder())
        for (const char* f : app_files)
            if (auto value = read_json_file(*folder / f)) files[std::string("app/") + f] = *value;
    // Checked before the backups folder is created, so nothing is written when every file is
    // missing or unreadable.
    if (files.empty()) return std::unexpected("no settings found to back up yet");

    auto folder = settings_backups_folder();
    if (!folder) return std::unexpected("cannot find your local app data folder");
    std::error_code ec;
    fs::create_directories(*folder, ec);
    if (ec) return std::unexpected(os_error_text(ec));
    // Held before the sweep, so the sweep cannot remove the temporary file of a backup still being
    // written.
    auto turn = take_write_turn(*folder);
    remove_stale_temps(*folder);

    Json doc = Json::object();
    // backup_restore reads only "files"; this marker and "at" are not checked there.
    doc["norvaneBackup"] = 1;
    doc["at"] = seconds;
    doc["files"] = std::move(files);
    // Two backups made in the same second get the same name.
    const std::string name = prefix + std::to_string(seconds) + suffix;
    if (auto done = write_whole(turn, *folder / name, dump_pretty_lossless(doc)); !done)
        return std::unexpected(done.error());
    return name;
}

std::vector<BackupEntry> backup_list() {
    std::vector<BackupEntry> entries;
    auto folder = settings_backups_folder();
    if (!folder) return entries;
    // Listed by name, as Windows does, so backups of the same second keep one order everywhere.
    auto listing = list_folder(*folder);
    if (!listing) return entries;
    for (const auto& path : *listing) {
        std::string name = platform::path_to_utf8(path.filename());
        // Files whose names do not parse, temporary files included, are left out.
        if (auto at = time_from_name(name)) entries.push_back({std::move(name), *at});
    }
    // Stable, so for times 5, 9, 9 the two 9s stay in name order ahead of 5.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const BackupEntry& a, const BackupEntry& b) { return a.at > b.at; });
    return entries;
}

std::expected<unsigned, std::string> backup_restore(const std::string& name) {
    // Only a plain file name of ours: no folder parts, no NUL that would cut the path short.
    if (name.find_first_of(std::string("/\\\0", 3)) != std::string::npos ||
        !name.starts_with(prefix) || !name.ends_with(suffix) || name == "." || name == "..")
        return std::unexpected("not a Norvane backup");
    auto folder = settings_backups_folder();
    if (!folder) return std::unexpected("no backup folder");
    auto doc = read_json_file(*folder / name);
    if (!doc) return std::unexpected("this backup cannot be read");
    // Any other top-level keys are ignored.
    if (!doc->is_object() || !doc->contains("files") || !(*doc)["files"].is_object())
        return std::unexpected("this backup is empty");

    // Restores take turns; each app file also waits for its own commands' turn.
    auto restoring = take_write_turn(*folder);
    unsigned written = 0;
    // Unknown keys are skipped and not counted; a backup of only unknown keys restores nothing and
    // answers 0.
    for (const auto& [key, value] : (*doc)["files"].items()) {
        auto target = restore_target(key);
        if (!target) continue;
        std::error_code ec;
        fs::create_directories(target->parent_path(), ec);
        // A failure stops the loop: files already written stay written and the count is lost.
        if (ec) return std::unexpected(os_error_text(ec));
        std::optional<FileLock> own;
        // An app file is written under its own file's turn, so it waits for the app's other
        // writers of that file; mod files are written under the backups folder's turn.
        if (key.starts_with("app/")) {
            auto turn = take_write_turn(*target);
            own = std::move(turn);
        }
        if (auto done = write_whole(own ? *own : restoring, *target, dump_pretty_lossless(value));
            !done)
            return std::unexpected(done.error());
        ++written;
    }
    return written;
}

void register_backup_commands(CommandTable& table) {
    table.add(sync_command("backup_create", {}, [](const Args&) -> CommandResult {
        auto name = backup_create(now_seconds());
        if (!name) return std::unexpected(name.error());
        return Json(*name);
    }));
    table.add(sync_command("backup_list", {}, [](const Args&) -> CommandResult {
        Json list = Json::array();
        for (const auto& e : backup_list())
            list.push_back(Json{{"name", e.name}, {"at", e.at}});
        return list;
    }));
    table.add(sync_command("backup_restore", {{"name", ArgType::String}},
                           [](const Args& a) -> CommandResult {
                               auto n = backup_restore(a.str("name"));
                               if (!n) return std::unexpected(n.error());
                               return Json(*n);
                           }));
    table.add(sync_command("backup_open_folder", {}, [](const Args&) -> CommandResult {
        auto folder = settings_backups_folder();
        if (!folder) return std::unexpected("no backup folder");
        std::error_code ec;
        // Created first, so the folder opens even before any backup exists.
        fs::create_directories(*folder, ec);
        if (ec) return std::unexpected(os_error_text(ec));
        if (auto opened = platform::open_folder(*folder); !opened)
            return std::unexpected(opened.error());
        return Json(nullptr);
    }));
}

} // namespace norvane
