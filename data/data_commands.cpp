#include "data/data_commands.h"

#include "app/command_table.h"

namespace norvane {

void register_data_commands(CommandTable& table) {
    (void)table; // this area's commands register here as they land
}

} // namespace norvane
