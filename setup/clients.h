// Where the Minecraft clients keep their files, and the read-only tests every setup module
// shares: Lunar Client, OneClient, the Minecraft game folders and the Norvane jar names.
// Nothing here writes or fails: what cannot be read counts as absent. The process tests
// (launcher running, client process match) are in setup/processes.h; the agent argument's
// rules in setup/agent_argument.h.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/utf8.h"
#include "setup/processes.h"

struct sqlite3;

namespace norvane {

namespace fs = std::filesystem;

// ---- locations ------------------------------------------------------------------------------

// USERPROFILE, or HOME when that is missing or empty; nullopt when both are.
std::optional<fs::path> home_folder();

// <home>/.lunarclient; nullopt without a home folder.
std::optional<fs::path> lunar_folder();

// <home>/.lunarclient/settings/launcher.json; nullopt without a home folder.
std::optional<fs::path> lunar_settings_file();

// Every <lunar folder>/profiles/<entry>/mods/forge-1.8.9 that is a folder, sorted by path.
std::vector<fs::path> lunar_forge_folders();

// The roaming application data folder (APPDATA); nullopt when missing or empty.
std::optional<fs::path> appdata_folder();

// <APPDATA>/.minecraft; nullopt without APPDATA.
std::optional<fs::path> default_game_folder();

// Where the game's own Minecraft folder may be, first place first: <APPDATA>/.minecraft
// (Windows), then <HOME>/.minecraft (Linux, where APPDATA is normally unset; Windows normally
// has no HOME). Existing or not.
std::vector<fs::path> minecraft_folder_places();

// Folders directly in APPDATA whose name starts with ".minecraft", sorted by path.
std::vector<fs::path> game_folders();

// <APPDATA>/Polyfrost/OneClient; nullopt without APPDATA.
std::optional<fs::path> oneclient_folder();

// OneClient's settings database: <data_dir>/user_data.db when settings.json names a data_dir
// holding that file, else <OneClient folder>/user_data.db (existing or not).
std::optional<fs::path> oneclient_database();

// ---- names and arguments -------------------------------------------------------------------

// Lower-cased name starts with "norvane-" and ends with "-forge.jar".
bool is_norvane_jar_name(std::string_view file_name);

// The first regular file in the folder (by name) that passes the jar name test.
std::optional<fs::path> first_norvane_jar(const fs::path& folder);

// The string at /settings/jvmArgs of a parsed Lunar settings document, else "".
std::string lunar_jvm_args(const Json& settings);

// ---- readers --------------------------------------------------------------------------------

// What the Lunar settings file says: readable as UTF-8 text, and holding an agent argument.
struct LunarState {
    bool installed = false;
    bool enabled = false;
};
LunarState lunar_state();

// A Minecraft game folder with what its mods folder holds.
struct GameDir {
    fs::path path;
    bool hasNorvane = false; // a file passes the jar name test
    uint32_t otherMods = 0;  // other files ending exactly in ".jar"
};
GameDir game_dir_facts(const fs::path& folder);

// game_folders() with their facts.
std::vector<GameDir> game_dirs();

// Forge for 1.8.9 in the default game folder: a versions entry "1.8.9..." containing "forge".
bool forge_installed();

// The 1.8.9 profile query run on OneClient's database.
inline constexpr const char* oneclient_189_query =
    "SELECT DISTINCT sp.name, sp.launch_args FROM setting_profiles sp JOIN clusters c ON "
    "c.setting_profile_name = sp.name WHERE c.mc_version = '1.8.9'";

// One OneClient settings profile used by a 1.8.9 cluster; NULL launch arguments read as "".
struct OneClientProfile {
    std::string name;
    std::string launch_args;
};

// Runs the 1.8.9 profile query on an open connection; the SQLite error text on failure.
std::expected<std::vector<OneClientProfile>, std::string> query_oneclient_189_profiles(sqlite3* db);

// Opens the database read-only (5 s busy wait) and runs the 1.8.9 profile query.
std::expected<std::vector<OneClientProfile>, std::string>
read_oneclient_189_profiles(const fs::path& database);

// installed: the database is a file; has189: it has a 1.8.9 profile; enabled: every such
// profile's launch arguments hold an agent argument.
struct OneClientState {
    bool installed = false;
    bool has189 = false;
    bool enabled = false;
};
OneClientState oneclient_state();

} // namespace norvane
