/*
 * Finds Lunar Client's files under the home folder and reads whether its launcher settings carry
 * the agent argument; the Forge folder list feeds the mod's install and removal. Unreadable files
 * and missing folders come back as absent or false, never as errors.
 */
#include "setup/clients.h"

#include "setup/agent_argument.h"

#include "platform/files.h"
#include "platform/platform.h"
#include "setup/folder_listing.h"

namespace norvane {

std::optional<fs::path> home_folder() {
    // USERPROFILE is tried first, so it wins when both it and HOME are set.
    if (auto profile = platform::env("USERPROFILE")) return platform::path_from_utf8(*profile);
    if (auto home = platform::env("HOME")) return platform::path_from_utf8(*home);
    return std::nullopt;
}

std::optional<fs::path> lunar_folder() {
    auto home = home_folder();
    if (!home) return std::nullopt;
    return *home / ".lunarclient";
}

std::optional<fs::path> lunar_settings_file() {
    auto folder = lunar_folder();
    if (!folder) return std::nullopt;
    return *folder / "settings" / "launcher.json";
}

std::vector<fs::path> lunar_forge_folders() {
    std::vector<fs::path> found;
    auto folder = lunar_folder();
    if (!folder) return found;
    auto profiles = list_folder(*folder / "profiles");
    if (!profiles) return found;
    for (const auto& profile : *profiles) {
        // Profiles without a mods/forge-1.8.9 folder are skipped.
        auto mods = profile / "mods" / "forge-1.8.9";
        if (is_folder(mods)) found.push_back(std::move(mods));
    }
    return found; // already in path order: same parent, sorted names
}

std::string lunar_jvm_args(const Json& settings) {
    static const Json::json_pointer pointer("/settings/jvmArgs");
    // at() would throw on a missing path, so a document without it reads as "".
    if (!settings.contains(pointer)) return "";
    const Json& value = settings.at(pointer);
    return value.is_string() ? value.get<std::string>() : "";
}

LunarState lunar_state() {
    LunarState state;
    auto file = lunar_settings_file();
    if (!file) return state;
    auto text = read_file(*file, small_file_limit);
    if (!text || !is_valid_utf8(*text)) return state;
    // Set as soon as the file reads as UTF-8 text, so a file that then fails to parse counts as
    // installed but not enabled.
    state.installed = true;
    // Lunar's own file: read as any JSON reader would, without our stricter rules.
    Json doc = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return state;
    state.enabled = has_agent_argument(lunar_jvm_args(doc));
    return state;
}

} // namespace norvane
