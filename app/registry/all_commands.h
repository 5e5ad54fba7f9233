// The complete command table of the app, as the pages and norvane-invoke see it.
#pragma once

#include "core/command_table.h"

namespace norvane {
class Overlay;
// Registers every command of every area; the overlay's act on `overlay`, which must outlive
// the table's calls.
void register_all_commands(CommandTable& table, Overlay& overlay);
} // namespace norvane
