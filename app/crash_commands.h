// The commands that read, clear and provoke crash reports.
#pragma once

namespace norvane {
class CommandTable;
// last_crash, clear_crash, crash_test.
void register_crash_commands(CommandTable& table);
} // namespace norvane
