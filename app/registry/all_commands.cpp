#include "app/registry/all_commands.h"

#include "app/app_commands.h"
#include "app/update/update_commands.h"
#include "data/data_commands.h"
#include "overlay/overlay_control.h"
#include "setup/setup_commands.h"

namespace norvane {

// Every area, lowest layer first; each registers its own commands.
void register_all_commands(CommandTable& table, Overlay& overlay) {
    register_data_commands(table);
    register_setup_commands(table);
    register_overlay_commands(table, overlay);
    register_update_commands(table);
    register_app_commands(table);
}

} // namespace norvane
