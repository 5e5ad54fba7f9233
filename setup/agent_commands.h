// The agent_install and forge_install commands.
#pragma once

namespace norvane {
class CommandTable;
// agent_install, forge_install.
void register_agent_commands(CommandTable& table);
} // namespace norvane
