// Operating-system services. Shared code includes only this header; each OS has its own
// implementation files (platform/linux/...).
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvane::platform {

// An environment variable; nullopt when unset or empty.
std::optional<std::string> env(const char* name);

struct ProcessInfo {
    uint32_t pid = 0;
    uint32_t parent = 0;
    std::string name;              // executable base name
    std::vector<std::string> args; // the full argument list, program first
};

// Every process that can be seen now; processes that vanish while reading are skipped.
std::vector<ProcessInfo> processes();

// Starts a program directly (no shell, no console window) and does not wait for it.
// The program is looked up on PATH when it has no folder part. Fails only when it
// cannot be started, with the system's description.
std::expected<uint32_t, std::string> spawn_detached(const std::string& program,
                                                    const std::vector<std::string>& args);

// Opens an address or deep link with the system's opener.
std::expected<void, std::string> open_url(const std::string& target);

// Opens a folder in the system's file manager.
std::expected<void, std::string> open_folder(const std::filesystem::path& folder);

// Asks a process and all its descendants to end (polite), or ends them (force).
std::expected<void, std::string> end_process_tree(uint32_t pid, bool force);

// True while a process with this id exists (and is not a zombie).
bool process_alive(uint32_t pid);

uint32_t current_pid();
std::filesystem::path executable_path();

// "linux" or "windows"; and the processor architecture, e.g. "x86_64".
const char* os_name();
const char* arch_name();

// The proxy the user set for the whole system for a request to `url`, as libcurl takes it:
// `proxy` is "host:port" (or a URL; empty: go direct, as an automatic configuration may say),
// `bypass` a comma-separated list of hosts to reach directly. nullopt when there is none, and
// on systems where proxies come only from the environment (Linux).
struct SystemProxy {
    std::string proxy;
    std::string bypass;
};
std::optional<SystemProxy> system_proxy(std::string_view url);

// Names the calling thread for debuggers and process listings (truncated as the OS needs).
void name_thread(std::string_view name);

} // namespace norvane::platform
