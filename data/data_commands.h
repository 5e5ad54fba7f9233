// Registers the commands of this area: profile, lobby and games, keys, appearance, overlay state.
#pragma once

namespace norvane {
class CommandTable;
void register_data_commands(CommandTable& table);
} // namespace norvane
