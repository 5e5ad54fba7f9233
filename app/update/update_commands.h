// Registers the commands of this area: check_update and install_update.
#pragma once

namespace norvane {
class CommandTable;
void register_update_commands(CommandTable& table);
} // namespace norvane
