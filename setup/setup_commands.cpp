/*
 * Registers every setup-area command by passing the same table to each part's registration
 * function in turn.
 */
#include "setup/setup_commands.h"

#include "core/command_table.h"
#include "setup/agent_commands.h"
#include "setup/backups.h"
#include "setup/lunar.h"
#include "setup/oneclient.h"
#include "setup/setup_check.h"
#include "setup/status.h"
#include "setup/upkeep.h"

namespace norvane {

void register_setup_commands(CommandTable& table) {
    register_status_commands(table);
    register_agent_commands(table);
    register_upkeep_commands(table);
    register_lunar_commands(table);
    register_oneclient_commands(table);
    register_backup_commands(table);
    // This last call also adds close_client alongside setup_check and setup_fix.
    register_setup_check_commands(table);
}

} // namespace norvane
