#include "core/crash.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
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

// A fault (bad memory access, stack overflow) may come with a broken heap or no stack to
// spare: its report is put together beforehand, anonymised, and only copied together then.
// The first two lines; the "Where" and "Error" lines for each fault name; each thread's line,
// made when the thread is named, and the unnamed thread's.
constexpr std::array<const char*, 5> fault_names = {"SEGV", "BUS", "ILL", "FPE", "ABRT"};
std::string g_fault_head;
std::array<std::string, fault_names.size()> g_fault_tails;
std::string g_fault_unnamed_line;
thread_local std::string t_fault_thread_line;
// Room for the whole report in UTF-8, reserved before any fault.
char g_fault_text[max_report_chars * 4];
std::atomic_flag g_fault_writing = ATOMIC_FLAG_INIT;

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

// Appends `text` to the fault report at `used`, up to the report's length in characters.
void append_fault_text(std::string_view text, size_t& used, size_t& chars) {
    for (const char c : text) {
        const bool starts_char = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        if (starts_char && chars == max_report_chars) return;
        if (used == sizeof g_fault_text) return;
        g_fault_text[used++] = c;
        chars += starts_char;
    }
}

// Allocates nothing and creates nothing: the report's parts and its file were made ready when
// the hook was installed and the thread named.
void on_fault(const char* name) {
    // The first faulting thread writes; another one waits for it to end the process.
    if (g_fault_writing.test_and_set()) {
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    size_t tail = 0; // a fault of another kind reads as a bad memory access
    for (size_t i = 0; i < fault_names.size(); ++i)
        if (std::strcmp(fault_names[i], name) == 0) tail = i;
    size_t used = 0, chars = 0;
    append_fault_text(g_fault_head, used, chars);
    append_fault_text(t_fault_thread_line.empty() ? g_fault_unnamed_line : t_fault_thread_line,
                      used, chars);
    append_fault_text(g_fault_tails[tail], used, chars);
    (void)platform::write_fault_report(g_fault_text, used);
    platform::exit_now(crash_exit_status);
}

// What a fault on this thread will report as its thread, anonymised as the report would be.
void prepare_thread_line() {
    t_fault_thread_line = anonymise("Thread: " + current_thread_name() + "\n");
}

// The parts of a fault's report that do not depend on the thread, and its file, with the
// "crash" folder made now rather than during the fault.
void prepare_fault_report() {
    g_fault_head = anonymise("Norvane app " + g_version + "\nSystem: " + platform::os_name() + " " +
                             platform::arch_name() + "\n");
    for (size_t i = 0; i < fault_names.size(); ++i)
        g_fault_tails[i] =
            anonymise(std::string("Where: unknown\nError: fatal signal ") + fault_names[i] + "\n");
    g_fault_unnamed_line = anonymise("Thread: unnamed\n");
    prepare_thread_line();
    const auto folder = data_folder();
    if (!folder) return;
    std::error_code ec;
    std::filesystem::create_directories(*folder / "crash", ec);
    if (ec) return;
    platform::prepare_fault_report(
        *folder / "crash" / "last.txt",
        *folder / "crash" / ("last.txt." + std::to_string(platform::current_pid()) + "-fault.tmp"));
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
    platform::prepare_thread_for_faults();
    prepare_thread_line();
}

std::string current_thread_name() {
    if (!t_thread_name.empty()) return t_thread_name;
    return std::this_thread::get_id() == g_main_thread ? "main" : "unnamed";
}

void install_crash_hook(std::string version) {
    g_version = std::move(version);
    g_main_thread = std::this_thread::get_id();
    std::set_terminate(on_terminate);
    prepare_fault_report();
    platform::on_fatal_fault(on_fault);
}

void fatal(std::string_view message, std::source_location where) {
    write_report_and_exit(std::string(where.file_name()) + ":" + std::to_string(where.line()),
                          message.empty() ? "unknown" : message);
}

} // namespace norvane
