#include "platform/app_install.h"
#include "platform/platform.h"
#include "platform/windows/held_retry.windows.h"
#include "platform/windows/quiet_spawn.windows.h"

#include <shellapi.h>

namespace norvane::platform {

namespace fs = std::filesystem;

std::expected<int, std::string> run_and_wait(const std::string& program,
                                             const std::vector<std::string>& args) {
    auto started = quiet_spawn(program, args, /*new_group=*/false);
    if (!started) return std::unexpected(started.error());
    if (::WaitForSingleObject(started->process.get(), INFINITE) != WAIT_OBJECT_0)
        return std::unexpected(system_error_text(::GetLastError()));
    DWORD status = 0;
    if (!::GetExitCodeProcess(started->process.get(), &status))
        return std::unexpected(system_error_text(::GetLastError()));
    return static_cast<int>(status);
}

namespace {

// This process's arguments exactly as it got them, program excluded.
std::wstring own_arguments() {
    int count = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::wstring out;
    for (int i = 1; argv && i < count; ++i)
        out += L" " + quote_argument(argv[i]);
    if (argv) ::LocalFree(argv);
    return out;
}

// Installer copies of earlier updates: each ran once and is no longer needed; one still
// running (or held) stays for the next time.
void remove_earlier_copies(const fs::path& temp) {
    WIN32_FIND_DATAW found;
    const std::wstring pattern = (temp / L"norvane-setup-*.exe").wstring();
    HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ::DeleteFileW((temp / found.cFileName).c_str());
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

} // namespace

// The package is the signed installer. A running program cannot be replaced on Windows, so it
// is started in passive mode (progress shown, no questions) and told to start the app again
// with this process's arguments when done (the installer knows its folder and program); the caller
// must then exit without starting the app itself. The installer copy lives in the temporary folder
// because the download's folder goes away when this returns.
std::expected<void, std::string> install_app_package(const fs::path& package,
                                                     const fs::path& app_folder,
                                                     const std::string& executable) {
    (void)app_folder;
    (void)executable;
    std::wstring temp(MAX_PATH + 1, L'\0');
    temp.resize(::GetTempPathW(static_cast<DWORD>(temp.size()), temp.data()));
    if (temp.empty()) return std::unexpected("cannot install the update: no temporary folder");
    remove_earlier_copies(temp);
    const fs::path setup =
        fs::path(temp) / (L"norvane-setup-" + std::to_wstring(::GetCurrentProcessId()) + L".exe");
    if (const DWORD error =
            retry_while_held([&] { return ::CopyFileW(package.c_str(), setup.c_str(), FALSE); }))
        return std::unexpected("cannot install the update: " + system_error_text(error));
    std::wstring line = L"\"" + setup.wstring() + L"\" /P --restart" + own_arguments();
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    // A scanner looks at the new program first and may hold it while it does.
    if (const DWORD error = retry_while_held([&] {
            return ::CreateProcessW(setup.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                    nullptr, &startup, &info);
        })) {
        ::DeleteFileW(setup.c_str());
        return std::unexpected("cannot install the update: " + system_error_text(error));
    }
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    return {};
}

} // namespace norvane::platform
