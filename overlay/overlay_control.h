// The overlay's switch: where the game log is, and the producer running exactly while the
// `overlay` setting is on (in the app; tools that only run commands never start it).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "overlay/overlay_producer.h"

namespace norvane {

class CommandTable;

// Where Badlion's log may be, first place first: <APPDATA>/.minecraft/logs/blclient/minecraft/
// latest.log, then the same under <HOME>.
std::vector<std::filesystem::path> badlion_game_logs();

// The first of those places that holds the log, else the first place; nullopt without any.
std::optional<std::filesystem::path> badlion_game_log();

// The log the player chose on the Settings page, else Badlion's.
std::optional<std::filesystem::path> overlay_game_log();

// Called by the app once at start: from now on the producer follows the setting. `running`
// hears true when it starts and false when it stops (on the caller's thread or the command's).
void enable_overlay_producer(std::function<void(bool)> running,
                             OverlayServices services = configured_overlay_services());

// Starts or stops the producer after the setting or the chosen log changed; nothing before
// enable_overlay_producer.
void overlay_switch_changed();

// Stops the producer for good (app exit).
void stop_overlay_producer();

// overlay_get, overlay_set, overlay_log, overlay_log_set.
void register_overlay_switch_commands(CommandTable& table);

} // namespace norvane
