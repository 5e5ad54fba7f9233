// Registers the commands of this area: client detection, agent and mod files, Lunar, OneClient,
// backups, setup test.
#pragma once

namespace norvane {
class CommandTable;
void register_setup_commands(CommandTable& table);
} // namespace norvane
