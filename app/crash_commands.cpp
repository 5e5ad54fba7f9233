/*
 * Registers three sync commands that take no arguments. Two work on the crash report file
 * crash/last.txt in the data folder: one reads it and one deletes it. The third ends the process
 * through fatal.
 */
#include "app/crash_commands.h"

#include <filesystem>

#include "core/command_table.h"
#include "core/crash.h"
#include "core/data_folder.h"
#include "core/json.h"

namespace norvane {

void register_crash_commands(CommandTable& table) {
    table.add(sync_command("last_crash", {}, [](const Args&) -> CommandResult {
        auto file = data_file("crash/last.txt");
        // When the data folder is unknown the answer is null, the same as for no crash, never an
        // error.
        if (!file) return Json(nullptr);
        auto text = read_file(*file, small_file_limit);
        if (!text || !is_valid_utf8(*text)) return Json(nullptr);
        // A report made only of whitespace counts as no crash.
        if (text->find_first_not_of(" \t\r\n\f\v") == std::string::npos) return Json(nullptr);
        return Json(*text);
    }));
    table.add(sync_command("clear_crash", {}, [](const Args&) -> CommandResult {
        if (auto file = data_file("crash/last.txt")) {
            std::error_code ec;
            // The error_code overload keeps a missing or locked file from throwing, and the
            // command answers null either way.
            std::filesystem::remove(*file, ec);
        }
        return Json(nullptr);
    }));
    table.add(sync_command("crash_test", {}, [](const Args&) -> CommandResult {
        fatal("crash test (Ctrl+Alt+Shift+C)");
    }));
}

} // namespace norvane
