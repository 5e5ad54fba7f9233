#include "platform/platform.h"
#include "platform/windows/quiet_spawn.windows.h"

#include <shellapi.h>

namespace norvane::platform {

std::string system_program(const wchar_t* name) {
    // Explorer lives in the Windows folder, the other tools in the system folder.
    const bool in_windows_folder = std::wstring_view(name) == L"explorer.exe";
    wchar_t folder[MAX_PATH + 1];
    const UINT n = in_windows_folder ? ::GetWindowsDirectoryW(folder, MAX_PATH + 1)
                                     : ::GetSystemDirectoryW(folder, MAX_PATH + 1);
    if (n == 0 || n > MAX_PATH) return to_utf8(name);
    return to_utf8(std::wstring(folder, n) + L"\\" + name);
}

std::expected<Started, std::string>
quiet_spawn(const std::string& program, const std::vector<std::string>& args, bool new_group) {
    return quiet_spawn_line(command_line(program, args), new_group);
}

std::expected<Started, std::string> quiet_spawn_line(std::wstring line, bool new_group) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Handle null_in(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                 OPEN_EXISTING, 0, nullptr));
    Handle null_out(::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &inherit, OPEN_EXISTING, 0, nullptr));
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof(startup);
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = null_in.get();
    startup.StartupInfo.hStdOutput = null_out.get();
    startup.StartupInfo.hStdError = null_out.get();
    // Only the two NUL handles are inherited, never other inheritable handles we hold
    // (an open file would stay locked for as long as the child runs).
    HANDLE inherited[2] = {null_in.get(), null_out.get()};
    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<unsigned char> attributes(size);
    startup.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
    if (!::InitializeProcThreadAttributeList(startup.lpAttributeList, 1, 0, &size) ||
        !::UpdateProcThreadAttribute(startup.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                     inherited, sizeof(inherited), nullptr, nullptr))
        return std::unexpected(system_error_text(::GetLastError()));

    DWORD flags = CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT;
    if (new_group) flags |= CREATE_NEW_PROCESS_GROUP;
    PROCESS_INFORMATION info{};
    const BOOL created = ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, flags,
                                          nullptr, nullptr, &startup.StartupInfo, &info);
    const DWORD error = ::GetLastError();
    ::DeleteProcThreadAttributeList(startup.lpAttributeList);
    if (!created) return std::unexpected(system_error_text(error));
    ::CloseHandle(info.hThread);
    return Started{Handle(info.hProcess), info.dwProcessId};
}

std::expected<uint32_t, std::string> spawn_detached(const std::string& program,
                                                    const std::vector<std::string>& args) {
    auto started = quiet_spawn(program, args, /*new_group=*/true);
    if (!started) return std::unexpected(started.error());
    return static_cast<uint32_t>(started->pid);
}

// The shell opens it without any command interpreter in between, so characters such as
// & | " % in an address stay part of the address.
std::expected<void, std::string> open_url(const std::string& target) {
    const std::wstring wide = to_wide(target);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = wide.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!::ShellExecuteExW(&info)) return std::unexpected(system_error_text(::GetLastError()));
    return {};
}

std::wstring explorer_command_line(const std::string& explorer,
                                   const std::filesystem::path& folder) {
    // A path holds no quotes; a trailing backslash would read as escaping the closing quote
    // by the usual rules, so it goes (except a drive's root, where it is the whole folder).
    std::wstring path = folder.native();
    while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/') &&
           path[path.size() - 2] != L':')
        path.pop_back();
    return command_line(explorer, {}) + L" \"" + path + L"\"";
}

std::expected<void, std::string> open_folder(const std::filesystem::path& folder) {
    auto started =
        quiet_spawn_line(explorer_command_line(system_program(L"explorer.exe"), folder), true);
    if (!started) return std::unexpected(started.error());
    return {};
}

} // namespace norvane::platform
