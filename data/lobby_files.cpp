#include "data/lobby_files.h"

#include "core/command_table.h"
#include "core/data_folder.h"

namespace norvane {

std::optional<std::string> read_utf8_text(const std::filesystem::path& file) {
    auto text = read_file(file, large_file_limit);
    if (!text || !is_valid_utf8(*text)) return std::nullopt;
    return text;
}

Json data_file_text(const std::filesystem::path& name) {
    auto file = data_file(name);
    if (!file) return nullptr;
    // The page parses the text itself; a half-written or odd file is its call, not ours.
    auto text = read_utf8_text(*file);
    if (!text) return nullptr;
    return Json(std::move(*text));
}

void register_lobby_commands(CommandTable& table) {
    table.add(sync_command("live_lobby", {}, [](const Args&) -> CommandResult {
        return data_file_text("live.json");
    }));
    table.add(sync_command("local_games", {}, [](const Args&) -> CommandResult {
        return data_file_text("games.json");
    }));
}

} // namespace norvane
