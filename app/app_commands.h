// The commands of the app area itself.
#pragma once

namespace norvane {
class CommandTable;
// Crash reports and links.
void register_app_commands(CommandTable& table);
} // namespace norvane
