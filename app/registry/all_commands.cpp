#include "app/registry/all_commands.h"

#include "app/app_commands.h"
#include "app/update/update_commands.h"
#include "data/data_commands.h"
#include "overlay/overlay_control.h"
#include "overlay/overlay_state.h"
#include "setup/setup_commands.h"

namespace norvane {

namespace {

void register_overlay_area(CommandTable& table) {
    register_overlay_commands(table);
    register_overlay_switch_commands(table);
}

// Every area, lowest layer first; each registers its own commands.
constexpr void (*const areas[])(CommandTable&) = {
    register_data_commands,
    register_setup_commands,
    register_overlay_area,
    register_update_commands,
    register_app_commands,
};

} // namespace

void register_all_commands(CommandTable& table) {
    for (const auto register_area : areas)
        register_area(table);
}

} // namespace norvane
