// The status and client_running commands: which clients are installed, enabled and running.
#pragma once

#include "core/json.h"

namespace norvane {

class CommandTable;

// The ClientStatus object, fields in their fixed order. Never fails.
Json client_status();

// status, client_running.
void register_status_commands(CommandTable& table);

} // namespace norvane
