#include "core/crash.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <thread>

#include "core/data_folder.h"
#include "core/identity.h"
#include "core/json.h"
#include "core/utf8.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace norvane {

namespace {

std::string g_version = app_version;
std::thread::id g_main_thread;
thread_local std::string t_thread_name;
thread_local bool t_reporting = false;

constexpr size_t max_report_chars = 3400;

void replace_all(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
}

[[noreturn]] void write_report_and_exit(std::string_view where, std::string_view message) {
    // A failure inside the hook itself just ends the process.
    if (t_reporting) platform::exit_now(crash_exit_status);
    t_reporting = true;
    if (auto folder = data_folder()) {
        std::error_code ec;
        std::filesystem::create_directories(*folder / "crash", ec);
        const std::string report =
            build_crash_report(g_version, current_thread_name(), where, message);
        // Threads (and processes) failing together each write a temporary file of their own,
        // so the report that lands is always one whole report.
        const std::string temp =
            "last.txt." + std::to_string(platform::current_pid()) + "-" +
            std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id())) + ".tmp";
        (void)write_file_atomic_unshared(*folder / "crash" / "last.txt", report,
                                         *folder / "crash" / temp);
    }
    platform::exit_now(crash_exit_status);
}

void on_terminate() {
    std::string message = "unknown";
    if (auto current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            message = e.what();
        } catch (const std::string& s) {
            message = s;
        } catch (const char* s) {
            message = s;
        } catch (...) {
        }
    }
    write_report_and_exit("unknown", message);
}

void on_fault(const char* name) {
    write_report_and_exit("unknown", std::string("fatal signal ") + name);
}

} // namespace

std::string anonymise(std::string text) {
    static const std::pair<const char*, const char*> rows[] = {
        {"LOCALAPPDATA", "%LOCALAPPDATA%"},
        {"APPDATA", "%APPDATA%"},
        {"USERPROFILE", "%USERPROFILE%"},
        {"USERNAME", "<user>"},
    };
    for (const auto& [variable, placeholder] : rows) {
        const auto value = platform::env(variable);
        if (!value || value->size() < 3) continue;
        replace_all(text, *value, placeholder);
        std::string forward = *value;
        std::replace(forward.begin(), forward.end(), '\\', '/');
        replace_all(text, forward, placeholder);
    }
    return text;
}

std::string build_crash_report(std::string_view version, std::string_view thread,
                               std::string_view where, std::string_view message) {
    std::string text;
    text += "Norvane app " + std::string(version) + "\n";
    text += std::string("System: ") + platform::os_name() + " " + platform::arch_name() + "\n";
    text += "Thread: " + std::string(thread) + "\n";
    text += "Where: " + std::string(where.empty() ? "unknown" : where) + "\n";
    text += "Error: " + std::string(message) + "\n";
    return std::string(first_chars(anonymise(std::move(text)), max_report_chars));
}

void set_thread_name(std::string_view name) {
    t_thread_name = name;
    platform::name_thread(name);
}

std::string current_thread_name() {
    if (!t_thread_name.empty()) return t_thread_name;
    return std::this_thread::get_id() == g_main_thread ? "main" : "unnamed";
}

void install_crash_hook(std::string version) {
    g_version = std::move(version);
    g_main_thread = std::this_thread::get_id();
    std::set_terminate(on_terminate);
    platform::on_fatal_fault(on_fault);
}

void fatal(std::string_view message, std::source_location where) {
    write_report_and_exit(std::string(where.file_name()) + ":" + std::to_string(where.line()),
                          message.empty() ? "unknown" : message);
}

} // namespace norvane
