// The per-user data folder shared with the mod and the agent.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace norvane {

// Failure sentence of the commands that need the data folder.
inline constexpr const char* data_folder_missing =
    "cannot find your local app data folder on this system";

// LOCALAPPDATA + "Norvane", computed on every call; nullopt when LOCALAPPDATA is unset.
std::optional<std::filesystem::path> data_folder();

// A file inside the data folder, or nullopt when the folder is unknown.
std::optional<std::filesystem::path> data_file(const std::filesystem::path& name);

// A file inside the data folder, or the data-folder sentence when the folder is unknown.
std::expected<std::filesystem::path, std::string>
required_data_file(const std::filesystem::path& name);

} // namespace norvane
