// Starts a Windows program under wine with the test sandbox's user folders.
//
// wine rewrites USERPROFILE, APPDATA and LOCALAPPDATA from the prefix's registry every time a
// program is started from Unix, so values exported by the test scripts never arrive. A value set
// inside the Windows process tree is kept, so this program sets them from
// NORVANE_SANDBOX_USERPROFILE, NORVANE_SANDBOX_APPDATA and NORVANE_SANDBOX_LOCALAPPDATA and
// starts the rest of its own command line, unchanged, as the child. It waits for the child and
// ends with its exit code. Everything the child starts inherits the same folders.
//
//   run_in_sandbox.exe PROGRAM [ARGUMENTS...]
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

constexpr DWORD usage_error = 125; // as env(1) and timeout(1): the launcher itself failed

// The command line after the first argument, exactly as written (quotes and all). The first
// argument follows the program-name rule: up to the closing quote, or else the first blank.
const wchar_t* after_first_argument(const wchar_t* line) {
    if (*line == L'"') {
        ++line;
        while (*line && *line != L'"')
            ++line;
        if (*line) ++line;
    } else {
        while (*line && *line != L' ' && *line != L'\t')
            ++line;
    }
    while (*line == L' ' || *line == L'\t')
        ++line;
    return line;
}

void say(const wchar_t* text) {
    DWORD written = 0;
    std::string bytes;
    for (const wchar_t* c = text; *c; ++c)
        bytes += static_cast<char>(*c < 128 ? *c : '?');
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()),
              &written, nullptr);
}

// Copies one sandbox variable over the real one; false when the sandbox one is not set.
bool take_over(const wchar_t* sandbox_name, const wchar_t* name) {
    DWORD size = GetEnvironmentVariableW(sandbox_name, nullptr, 0);
    if (size == 0) return false;
    std::wstring value(size, L'\0');
    size = GetEnvironmentVariableW(sandbox_name, value.data(), size);
    value.resize(size);
    return SetEnvironmentVariableW(name, value.c_str()) != 0;
}

} // namespace

int main() {
    const wchar_t* rest = after_first_argument(GetCommandLineW());
    if (*rest == L'\0') {
        say(L"usage: run_in_sandbox.exe PROGRAM [ARGUMENTS...]\n");
        return usage_error;
    }
    const struct {
        const wchar_t* sandbox;
        const wchar_t* name;
    } folders[] = {{L"NORVANE_SANDBOX_USERPROFILE", L"USERPROFILE"},
                   {L"NORVANE_SANDBOX_APPDATA", L"APPDATA"},
                   {L"NORVANE_SANDBOX_LOCALAPPDATA", L"LOCALAPPDATA"}};
    for (const auto& folder : folders) {
        if (!take_over(folder.sandbox, folder.name)) {
            say(L"run_in_sandbox: ");
            say(folder.sandbox);
            say(L" is not set\n");
            return usage_error;
        }
    }

    std::wstring command_line(rest); // CreateProcessW may write into its command line
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &child)) {
        wchar_t text[64];
        std::swprintf(text, 64, L"run_in_sandbox: cannot start the program (error %lu)\n",
                      GetLastError());
        say(text);
        return usage_error;
    }
    CloseHandle(child.hThread);
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD status = usage_error;
    GetExitCodeProcess(child.hProcess, &status);
    CloseHandle(child.hProcess);
    return static_cast<int>(status);
}
