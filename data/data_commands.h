// The commands of the data area.
#pragma once

namespace norvane {
class CommandTable;
// App settings, profile, lobby and games, keys, appearance.
void register_data_commands(CommandTable& table);
} // namespace norvane
