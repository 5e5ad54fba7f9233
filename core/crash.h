// The crash hook: any fatal failure on any thread writes "crash/last.txt" and exits 101.
#pragma once

#include <source_location>
#include <string>
#include <string_view>

namespace norvane {

inline constexpr int crash_exit_status = 101;

// Replaces the process's failure handling (uncaught exceptions, fatal signals) on every thread.
// Call first thing in main, on the main thread.
void install_crash_hook(std::string version);

// Ends the process through the crash hook, recording where it was called from.
[[noreturn]] void fatal(std::string_view message,
                        std::source_location where = std::source_location::current());

// Names the calling thread for crash reports (and for the OS).
void set_thread_name(std::string_view name);

// The calling thread's name by the report's rule: its name, else "main" or "unnamed".
std::string current_thread_name();

// The five report lines, anonymised and cut to 3,400 characters.
std::string build_crash_report(std::string_view version, std::string_view thread,
                               std::string_view where, std::string_view message);

// Replaces each sensitive environment value (and its forward-slash form) by its placeholder.
std::string anonymise(std::string text);

} // namespace norvane
