#include "setup/agent_files.h"

#include <mutex>

#include "core/data_folder.h"
#include "core/identity.h"
#include "core/json.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "setup/clients.h"
#include "setup/folder_listing.h"

namespace norvane {

namespace {

std::mutex override_lock;
std::optional<fs::path> resources_override;

// Plain copy, replacing whatever file is at the target.
std::expected<void, std::string> copy_over(const fs::path& source, const fs::path& target) {
    return platform::copy_file_over(source, target);
}

// Which step of a copy through the temporary sibling failed, and the system's text.
struct CopyFailure {
    bool copying;
    std::string error;
};

// Copies the source to the target's temporary copy, then renames that over the target. A
// running game maps the jar it loaded: writing into that file could crash it, so the new copy
// gets a file of its own that then takes the name. A failure removes the temporary copy.
std::expected<void, CopyFailure> copy_through_temp(const fs::path& source, const fs::path& target) {
    const fs::path temp = temp_copy_path(target);
    std::error_code ec;
    if (auto copied = copy_over(source, temp); !copied) {
        // A copy cut short (a full disk, an unreadable source) leaves a part behind.
        if (!fs::is_directory(fs::symlink_status(temp, ec))) fs::remove(temp, ec);
        return std::unexpected(CopyFailure{true, copied.error()});
    }
    if (auto replaced = platform::replace_file(temp, target); !replaced) {
        fs::remove(temp, ec);
        return std::unexpected(CopyFailure{false, replaced.error()});
    }
    return {};
}

} // namespace

std::string installed_mod_name() {
    return std::string("norvane-") + app_version + "-forge.jar";
}

void set_app_resources_folder(std::optional<fs::path> folder) {
    std::lock_guard lock(override_lock);
    resources_override = std::move(folder);
}

std::expected<fs::path, std::string> app_resources_folder() {
    {
        std::lock_guard lock(override_lock);
        if (resources_override) return *resources_override;
    }
    const fs::path exe = platform::executable_path();
    if (exe.empty() || !exe.has_parent_path())
        return std::unexpected("the app's own folder cannot be determined");
    return exe.parent_path() / "resources";
}

std::expected<fs::path, std::string> resolve_app_copy(std::string_view name) {
    auto folder = app_resources_folder();
    if (!folder)
        return std::unexpected("bundled " + std::string(name) + " not found: " + folder.error());
    return *folder / name;
}

std::optional<fs::path> installed_agent_path() {
    return data_file(agent_jar_name);
}

fs::path previous_copy_path(const fs::path& data, std::string_view jar_name) {
    return data / "previous" / jar_name;
}

std::expected<fs::path, std::string> install_agent(std::string_view error_prefix) {
    auto folder = data_folder();
    if (!folder) return std::unexpected(data_folder_missing);
    std::error_code ec;
    fs::create_directories(*folder, ec);
    if (ec) return std::unexpected(os_error_text(ec));
    auto app_agent = resolve_app_copy(agent_jar_name);
    if (!app_agent) return std::unexpected(app_agent.error());
    const fs::path installed = *folder / agent_jar_name;
    // Two enables at once must not write into one temporary copy.
    auto turn = take_write_turn(installed);
    if (auto copied = copy_through_temp(*app_agent, installed); !copied)
        return std::unexpected(std::string(error_prefix) + copied.error().error);
    return installed;
}

FileLock take_mods_turn() {
    const auto data = data_folder();
    return data ? take_write_turn(*data / "mods-install") : FileLock{};
}

std::expected<fs::path, std::string> install_mod(const fs::path& mods_folder,
                                                 const fs::path& app_mod) {
    // Installs at once (the upkeep, a click, a second copy of the app) take turns, so none
    // removes another's new jar or writes into its temporary copy.
    const FileLock turn = take_mods_turn();
    auto entries = list_folder(mods_folder);
    if (!entries) return std::unexpected(entries.error());
    for (const auto& entry : *entries) {
        if (!is_norvane_jar_name(platform::path_to_utf8(entry.filename()))) continue;
        std::error_code ec;
        fs::remove(entry, ec);
        if (ec)
            return std::unexpected("cannot replace the old Norvane jar (is the game running?): " +
                                   os_error_text(ec));
    }
    const fs::path installed = mods_folder / installed_mod_name();
    // Through a temporary copy: a game starting meanwhile finds no jar or a whole one.
    if (auto copied = copy_through_temp(app_mod, installed); !copied)
        return std::unexpected("cannot copy the mod: " + copied.error().error);
    return installed;
}

namespace {

// Path components without empty or "." parts, so "C:\a\" and "C:\a" compare equal.
std::vector<fs::path> components(const fs::path& path) {
    std::vector<fs::path> parts;
    for (const auto& part : path)
        if (!part.empty() && part != ".") parts.push_back(part);
    return parts;
}

} // namespace

std::expected<std::string, std::string> forge_install(const std::string& game_dir) {
    auto appdata = appdata_folder();
    if (!appdata) return std::unexpected("cannot find your Minecraft folder on this system");
    constexpr const char* not_listed = "Pick one of the Minecraft folders listed by Norvane.";
    // The system would cut the path at a NUL, so the checked folder is not the one written to.
    if (game_dir.find('\0') != std::string::npos) return std::unexpected(not_listed);
    // The page sends UTF-8, which is not every system's narrow encoding.
    const fs::path folder = platform::path_from_utf8(game_dir);
    auto parts = components(folder);
    if (parts.size() < 2) return std::unexpected(not_listed);
    const fs::path name = parts.back();
    parts.pop_back();
    if (parts != components(*appdata)) return std::unexpected(not_listed);
    if (!platform::path_to_utf8(name).starts_with(".minecraft")) return std::unexpected(not_listed);
    auto app_mod = resolve_app_copy(mod_jar_name);
    if (!app_mod) return std::unexpected(app_mod.error());
    if (!is_folder(folder)) return std::unexpected(game_dir + " is not a folder");
    std::error_code ec;
    fs::create_directories(folder / "mods", ec);
    if (ec) return std::unexpected("cannot create the mods folder: " + os_error_text(ec));
    auto installed = install_mod(folder / "mods", *app_mod);
    if (!installed) return std::unexpected(installed.error());
    return "Installed: " + platform::path_to_utf8(*installed);
}

fs::path temp_copy_path(const fs::path& target) {
    fs::path temp = target;
    temp.replace_extension(".norvane-tmp");
    return temp;
}

std::expected<void, std::string> atomic_copy(const fs::path& source, const fs::path& target) {
    auto copied = copy_through_temp(source, target);
    if (copied) return {};
    if (copied.error().copying)
        return std::unexpected("cannot copy " + platform::path_to_utf8(source) + ": " +
                               copied.error().error);
    return std::unexpected("cannot replace " + platform::path_to_utf8(target) +
                           " (is the game running?): " + copied.error().error);
}

std::expected<bool, std::string> replace_keeping_previous(const fs::path& installed,
                                                          const fs::path& app_copy,
                                                          const fs::path& previous) {
    if (!is_file(installed)) return false;
    auto installed_bytes = read_file(installed, large_file_limit);
    auto app_bytes = read_file(app_copy, large_file_limit);
    if (installed_bytes && app_bytes && *installed_bytes == *app_bytes) return false;
    std::error_code ec;
    if (previous.has_parent_path()) {
        fs::create_directories(previous.parent_path(), ec);
        if (ec) return std::unexpected(os_error_text(ec));
    }
    if (auto kept = copy_over(installed, previous); !kept)
        return std::unexpected("cannot keep the previous version: " + kept.error());
    if (auto copied = atomic_copy(app_copy, installed); !copied)
        return std::unexpected(copied.error());
    return true;
}

std::expected<void, std::string> restore_previous(const fs::path& previous,
                                                  const fs::path& installed) {
    if (!is_file(previous)) return std::unexpected("no previous version to go back to");
    return atomic_copy(previous, installed);
}

std::expected<unsigned, std::string> update_lunar_forge_copies() {
    if (!lunar_folder()) return 0u;
    auto app_mod = resolve_app_copy(mod_jar_name);
    if (!app_mod) return std::unexpected(app_mod.error());
    auto app_bytes = read_whole_file(*app_mod, large_file_limit);
    if (!app_bytes) return std::unexpected(app_bytes.error());
    unsigned changed = 0;
    for (const auto& folder : lunar_forge_folders()) {
        if (auto jar = first_norvane_jar(folder)) {
            auto bytes = read_file(*jar, large_file_limit);
            if (bytes && *bytes == *app_bytes) continue;
        }
        auto installed = install_mod(folder, *app_mod);
        if (!installed) return std::unexpected(installed.error());
        ++changed;
    }
    return changed;
}

std::expected<void, std::string> remove_lunar_forge_copies() {
    if (!lunar_folder()) return {};
    for (const auto& folder : lunar_forge_folders()) {
        auto jar = first_norvane_jar(folder);
        if (!jar) continue;
        std::error_code ec;
        fs::remove(*jar, ec);
        if (ec)
            return std::unexpected("cannot remove the Norvane mod (is the game running?): " +
                                   os_error_text(ec));
    }
    return {};
}

} // namespace norvane
