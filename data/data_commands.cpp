/*
 * Fills a CommandTable with the data area's commands by calling the registration of settings,
 * lobby, keys, appearance and profile, in that order.
 */
#include "data/data_commands.h"

#include "core/command_table.h"
#include "data/app_settings.h"
#include "data/appearance.h"
#include "data/keys.h"
#include "data/lobby_files.h"
#include "data/profile.h"

namespace norvane {

void register_data_commands(CommandTable& table) {
    register_app_settings_commands(table);
    register_lobby_commands(table);
    register_keys_commands(table);
    register_appearance_commands(table);
    register_profile_commands(table);
}

} // namespace norvane
