// The overlay's switch as the player reaches it: where the game log is, and the commands that
// read and change the `overlay` setting and the chosen log.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace norvane {

class CommandTable;
class Overlay;

// Where Badlion's log may be, first place first: logs/blclient/minecraft/latest.log in each
// place of the Minecraft folder (<APPDATA>/.minecraft, then <HOME>/.minecraft).
std::vector<std::filesystem::path> badlion_game_logs();

// The first of those places that holds the log, else the first place; nullopt without any.
std::optional<std::filesystem::path> badlion_game_log();

// The log the player chose on the Settings page, else Badlion's.
std::optional<std::filesystem::path> overlay_game_log();

// overlay_snapshot, overlay_get, overlay_set, overlay_log and overlay_log_set, answered from and
// acting on this overlay (which must outlive the table's calls).
void register_overlay_commands(CommandTable& table, Overlay& overlay);

} // namespace norvane
