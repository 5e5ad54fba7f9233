/*
 * Registers the app area's commands by handing the table to the crash-report registration and then
 * to the link registration.
 */
#include "app/app_commands.h"

#include "app/crash_commands.h"
#include "app/links.h"

namespace norvane {

void register_app_commands(CommandTable& table) {
    register_crash_commands(table);
    register_link_commands(table);
}

} // namespace norvane
