#include "app/registry/all_commands.h"

#include "app/app_commands.h"
#include "app/update/update_commands.h"
#include "data/data_commands.h"
#include "setup/setup_commands.h"

namespace norvane {

void register_all_commands(CommandTable& table) {
    register_app_commands(table);
    register_update_commands(table);
    register_setup_commands(table);
    register_data_commands(table);
}

} // namespace norvane
