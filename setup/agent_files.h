// The agent and mod jars: where the app's own copies are, installing them, and replacing an
// installed copy so that the one it replaced can be put back.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/files.h"

namespace norvane {

namespace fs = std::filesystem;

inline constexpr const char* agent_jar_name = "norvane-agent.jar";
inline constexpr const char* mod_jar_name = "norvane-forge.jar";

// Error prefixes of an agent install, chosen by the caller.
inline constexpr const char* agent_install_failed = "cannot install the agent: ";
inline constexpr const char* agent_install_failed_close_minecraft =
    "cannot install the agent (close Minecraft first): ";

// "norvane-<app version>-forge.jar": the name an install gives the mod in a mods folder.
std::string installed_mod_name();

// The app's resources folder: "resources" beside the executable (or the test override).
std::expected<fs::path, std::string> app_resources_folder();

// Tests point the resources folder elsewhere; nullopt goes back to the executable's folder.
void set_app_resources_folder(std::optional<fs::path> folder);

// <resources>/<name>, or "bundled <name> not found: <reason>". Existence is not checked.
std::expected<fs::path, std::string> resolve_app_copy(std::string_view name);

// <data folder>/norvane-agent.jar; nullopt when the data folder is unknown.
std::optional<fs::path> installed_agent_path();

// <data>/previous/<jar name>: the copy kept for a rollback.
fs::path previous_copy_path(const fs::path& data, std::string_view jar_name);

// Copies the app agent over the installed agent; copy failures carry the given prefix.
std::expected<fs::path, std::string> install_agent(std::string_view error_prefix);

// The turn every writer of Norvane jars in game mods folders takes (installs, the upkeep),
// held while the object lives. Its lock file is in the data folder, never among the game's
// mods; without a data folder there is no turn to take.
FileLock take_mods_turn();

// Removes every Norvane jar from the mods folder and copies the app mod in as
// installed_mod_name(); the installed jar's path.
std::expected<fs::path, std::string> install_mod(const fs::path& mods_folder,
                                                 const fs::path& app_mod);

// forge_install's checks and install; "Installed: <path>" on success.
std::expected<std::string, std::string> forge_install(const std::string& game_dir);

// The target's path with its extension replaced by "norvane-tmp".
fs::path temp_copy_path(const fs::path& target);

// Copies to the temporary sibling, then renames over the target (left intact on failure).
std::expected<void, std::string> atomic_copy(const fs::path& source, const fs::path& target);

// When the installed file differs from the app copy: keeps it as previous, then puts the app
// copy in its place. True when it changed; nothing happens when installed is not a file.
std::expected<bool, std::string> replace_keeping_previous(const fs::path& installed,
                                                          const fs::path& app_copy,
                                                          const fs::path& previous);

// Puts the previous copy back over the installed one.
std::expected<void, std::string> restore_previous(const fs::path& previous,
                                                  const fs::path& installed);

// Brings the Norvane jar of every Lunar Forge-mode folder in line with the app mod; the
// number of folders changed.
std::expected<unsigned, std::string> update_lunar_forge_copies();

// Deletes the first Norvane jar of every Lunar Forge-mode folder.
std::expected<void, std::string> remove_lunar_forge_copies();

} // namespace norvane
