// The complete command table of the app, as the pages and norvane-invoke see it.
#pragma once

#include "core/command_table.h"

namespace norvane {
// Registers every command of every area.
void register_all_commands(CommandTable& table);
} // namespace norvane
