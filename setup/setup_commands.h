// The commands of the setup area.
#pragma once

namespace norvane {
class CommandTable;
// Client detection, agent and mod files, Lunar, OneClient, backups, setup test.
void register_setup_commands(CommandTable& table);
} // namespace norvane
