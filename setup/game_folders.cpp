// The Minecraft game folders in APPDATA, their mods folders and Forge.

#include "core/text_case.h"
#include "setup/clients.h"

#include "platform/files.h"
#include "platform/platform.h"
#include "setup/folder_listing.h"

namespace norvane {

// nullopt when APPDATA is not set; every APPDATA-based place below then yields nothing.
std::optional<fs::path> appdata_folder() {
    auto appdata = platform::env("APPDATA");
    if (!appdata) return std::nullopt;
    return platform::path_from_utf8(*appdata);
}

std::optional<fs::path> default_game_folder() {
    auto appdata = appdata_folder();
    if (!appdata) return std::nullopt;
    return *appdata / ".minecraft";
}

// The default folder comes first, then $HOME/.minecraft. The two can be the same path, and neither
// is checked to exist.
std::vector<fs::path> minecraft_folder_places() {
    std::vector<fs::path> out;
    if (auto folder = default_game_folder()) out.push_back(std::move(*folder));
    if (auto home = platform::env("HOME"))
        out.push_back(platform::path_from_utf8(*home) / ".minecraft");
    return out;
}

std::vector<fs::path> game_folders() {
    std::vector<fs::path> found;
    auto appdata = appdata_folder();
    if (!appdata) return found;
    auto entries = list_folder(*appdata);
    if (!entries) return found;
    // Keeps .minecraft and any sibling whose name starts with it, e.g. ".minecraft-forge", but
    // only if it is a folder.
    for (const auto& entry : *entries)
        if (platform::path_to_utf8(entry.filename()).starts_with(".minecraft") && is_folder(entry))
            found.push_back(entry);
    return found;
}

bool is_norvane_jar_name(std::string_view file_name) {
    // Case is folded first, so "Norvane-x-Forge.JAR" matches. A name needs both the prefix and the
    // -forge.jar ending.
    const std::string name = lower_ascii(file_name);
    return name.starts_with("norvane-") && name.ends_with("-forge.jar");
}

std::optional<fs::path> first_norvane_jar(const fs::path& folder) {
    auto entries = list_folder(folder);
    if (!entries) return std::nullopt;
    // list_folder returns sorted entries, so "first" is the lowest name among the matching regular
    // files.
    for (const auto& entry : *entries)
        if (is_norvane_jar_name(platform::path_to_utf8(entry.filename())) && is_file(entry))
            return entry;
    return std::nullopt;
}

GameDir game_dir_facts(const fs::path& folder) {
    GameDir dir{folder};
    // An absent or unlistable mods folder returns the facts exactly as GameDir{folder} set them.
    auto entries = list_folder(folder / "mods");
    if (!entries) return dir;
    for (const auto& entry : *entries) {
        if (!is_file(entry)) continue;
        const std::string name = platform::path_to_utf8(entry.filename());
        // A Norvane jar only sets hasNorvane and is never counted in otherMods. The ".jar" test
        // runs on the unfolded name, so ".JAR" is not counted.
        if (is_norvane_jar_name(name))
            dir.hasNorvane = true;
        else if (name.ends_with(".jar"))
            ++dir.otherMods;
    }
    return dir;
}

std::vector<GameDir> game_dirs() {
    std::vector<GameDir> dirs;
    for (const auto& folder : game_folders())
        dirs.push_back(game_dir_facts(folder));
    return dirs;
}

bool forge_installed() {
    auto game = default_game_folder();
    if (!game) return false;
    auto entries = list_folder(*game / "versions");
    if (!entries) return false;
    for (const auto& entry : *entries) {
        const std::string name = lower_ascii(platform::path_to_utf8(entry.filename()));
        // Any versions entry whose folded name begins with 1.8.9 and contains forge counts, e.g.
        // "1.8.9-Forge-x". The entry is not checked to be a folder.
        if (name.starts_with("1.8.9") && name.find("forge") != std::string::npos) return true;
    }
    return false;
}

} // namespace norvane
