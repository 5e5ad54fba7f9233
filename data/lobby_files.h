// The lobby and games files the mod writes, handed to the pages as raw text.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/json.h"

namespace norvane {

class CommandTable;

// The whole file as text; nullopt when missing, unreadable or not valid UTF-8.
std::optional<std::string> read_utf8_text(const std::filesystem::path& file);

// The text of a file in the data folder as a JSON string, or null (no folder, no file, bad bytes).
Json data_file_text(const std::filesystem::path& name);

// live_lobby ("live.json") and local_games ("games.json").
void register_lobby_commands(CommandTable& table);

} // namespace norvane
