// Folder listings in a stable order, the same on every system.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace norvane {

// The entries directly in the folder, sorted by name; the system's error text when it cannot
// be listed.
std::expected<std::vector<std::filesystem::path>, std::string>
list_folder(const std::filesystem::path& folder);

// True for a regular file (links followed), false for anything else or on error.
bool is_file(const std::filesystem::path& path);

// True for a folder (links followed), false for anything else or on error.
bool is_folder(const std::filesystem::path& path);

} // namespace norvane
