/*
 * Recognizes launcher and client processes in a process snapshot by lowercased name and command
 * line. Launchers match by exact executable name from a per-launcher list. Client targets also
 * match java processes, told apart by what their joined, lowercased arguments mention. Each query
 * has one form that takes a snapshot and one that reads platform::processes() afresh.
 */
#include "setup/processes.h"

#include "core/text_case.h"

#include <array>
#include <string>

namespace norvane {

namespace {

const std::array<std::string_view, 3>& launcher_names(Launcher launcher) {
    // Both the .exe and bare names are listed. Names are compared after lower_ascii, so only
    // lowercase entries can ever match.
    static const std::array<std::string_view, 3> lunar{"lunar client.exe", "lunar client",
                                                       "lunarclient"};
    static const std::array<std::string_view, 3> oneclient{"oneclient_app.exe", "oneclient_app",
                                                           "oneclient"};
    // Any launcher other than Lunar gets the OneClient names.
    return launcher == Launcher::Lunar ? lunar : oneclient;
}

bool name_is_launcher(Launcher launcher, const std::string& lowered_name) {
    for (auto name : launcher_names(launcher))
        if (lowered_name == name) return true;
    return false;
}

} // namespace

bool is_launcher_process(Launcher launcher, const platform::ProcessInfo& process) {
    return name_is_launcher(launcher, lower_ascii(process.name));
}

bool launcher_running(Launcher launcher, const std::vector<platform::ProcessInfo>& snapshot) {
    for (const auto& process : snapshot)
        if (is_launcher_process(launcher, process)) return true;
    return false;
}

bool launcher_running(Launcher launcher) {
    return launcher_running(launcher, platform::processes());
}

bool client_process_matches(std::string_view target, const platform::ProcessInfo& process,
                            uint32_t own_pid) {
    // The caller's own process is never a match, so close_client never ends itself.
    if (process.pid == own_pid) return false;
    const std::string name = lower_ascii(process.name);
    // starts_with also accepts any other name that begins with java.
    const bool java = name.starts_with("java"); // java, javaw, java.exe, javaw.exe
    std::string command_line;
    // Arguments are joined with single spaces, so a mention can span two adjacent arguments.
    for (size_t i = 0; i < process.args.size(); ++i) {
        if (i > 0) command_line += ' ';
        command_line += lower_ascii(process.args[i]);
    }
    auto mentions = [&](std::string_view text) {
        return command_line.find(text) != std::string::npos;
    };
    if (target == "oneclient")
        return name_is_launcher(Launcher::OneClient, name) || (java && mentions("oneclient"));
    if (target == "lunar")
        return name_is_launcher(Launcher::Lunar, name) || (java && mentions(".lunarclient"));
    if (target == "forge")
        return java && !mentions(".lunarclient") && (mentions("fml") || mentions("forge"));
    // Any other target matches nothing, so close_client returns success at its first look.
    return false;
}

std::vector<uint32_t>
matching_client_processes(std::string_view target,
                          const std::vector<platform::ProcessInfo>& snapshot) {
    const uint32_t own = platform::current_pid();
    std::vector<uint32_t> ids;
    for (const auto& process : snapshot)
        if (client_process_matches(target, process, own)) ids.push_back(process.pid);
    return ids;
}

std::vector<uint32_t> matching_client_processes(std::string_view target) {
    return matching_client_processes(target, platform::processes());
}

} // namespace norvane
