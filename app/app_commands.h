// Registers the commands of the application shell.
#pragma once

namespace norvane {
class CommandTable;
// App settings, crash reports and links.
void register_app_commands(CommandTable& table);
} // namespace norvane
