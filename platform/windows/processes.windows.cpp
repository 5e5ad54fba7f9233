/*
 * Lists the running processes with their parent, executable name and arguments. Each command line
 * is read through a query class that needs only limited rights, and falls back to reading the
 * process's memory where the system lacks that class. The same snapshot also gives the process
 * tree that end_process_tree hands to taskkill. Liveness checks, the program's own id and path,
 * and thread naming complete it.
 */
#include <algorithm>
#include <map>

#include "platform/platform.h"
#include "platform/windows/quiet_spawn.windows.h"
#include "platform/windows/wide.windows.h"

#include <shellapi.h>
#include <tlhelp32.h>
#include <winternl.h>

#include "platform/app_install.h"

namespace norvane::platform {

namespace {

// Windows 8.1+; wine answers STATUS_INVALID_INFO_CLASS, so the PEB is read instead.
constexpr auto command_line_class = static_cast<PROCESSINFOCLASS>(60);

// STATUS_INVALID_INFO_CLASS, which the comment above names as wine's answer.
constexpr auto invalid_info_class = static_cast<NTSTATUS>(0xC0000003L);

// Nullopt on failure; `unsupported` tells whether the system lacks the class altogether.
std::optional<std::wstring> command_line_by_query(HANDLE process, bool& unsupported) {
    ULONG size = 0;
    // The first call passes no buffer and only asks for the size; its status tells whether the
    // class exists at all.
    const NTSTATUS sized =
        ::NtQueryInformationProcess(process, command_line_class, nullptr, 0, &size);
    unsupported = sized == invalid_info_class;
    // A size too small for the string header means no usable size was reported.
    if (size < sizeof(UNICODE_STRING)) return std::nullopt;
    std::vector<unsigned char> buffer(size);
    if (!NT_SUCCESS(
            ::NtQueryInformationProcess(process, command_line_class, buffer.data(), size, &size)))
        return std::nullopt;
    const auto* text = reinterpret_cast<const UNICODE_STRING*>(buffer.data());
    // Length counts bytes, so it is halved into characters; the text need not end with a null.
    return std::wstring(text->Buffer, text->Length / sizeof(wchar_t));
}

// Copies one T out of another process; false unless every byte arrived.
template <typename T> bool read_remote(HANDLE process, const void* address, T& out) {
    SIZE_T got = 0;
    return ::ReadProcessMemory(process, address, &out, sizeof(T), &got) && got == sizeof(T);
}

// Follows the PEB to the process parameters, then to the command line, checking each remote
// pointer before it is read.
std::optional<std::wstring> command_line_from_peb(HANDLE process) {
    PROCESS_BASIC_INFORMATION basic{};
    if (!NT_SUCCESS(::NtQueryInformationProcess(process, ProcessBasicInformation, &basic,
                                                sizeof(basic), nullptr)) ||
        basic.PebBaseAddress == nullptr)
        return std::nullopt;
    PEB peb{};
    RTL_USER_PROCESS_PARAMETERS params{};
    if (!read_remote(process, basic.PebBaseAddress, peb) || peb.ProcessParameters == nullptr ||
        !read_remote(process, peb.ProcessParameters, params))
        return std::nullopt;
    // An empty command line skips the read and yields an empty string.
    std::wstring text(params.CommandLine.Length / sizeof(wchar_t), L'\0');
    SIZE_T got = 0;
    if (!text.empty() && (!::ReadProcessMemory(process, params.CommandLine.Buffer, text.data(),
                                               params.CommandLine.Length, &got) ||
                          got != params.CommandLine.Length))
        return std::nullopt;
    return text;
}

std::vector<std::string> split_command_line(const std::wstring& line) {
    // An empty line would make CommandLineToArgvW answer with our own program.
    if (line.empty()) return {};
    int count = 0;
    wchar_t** argv = ::CommandLineToArgvW(line.c_str(), &count);
    if (argv == nullptr) return {};
    std::vector<std::string> args;
    for (int i = 0; i < count; ++i)
        args.push_back(to_utf8(argv[i]));
    ::LocalFree(argv);
    return args;
}

bool is_java(const std::wstring& exe_name) {
    std::wstring lower = exe_name;
    for (wchar_t& c : lower)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    // Only ASCII letters are lowered. The prefix test matches java.exe and javaw.exe, and any
    // other name that starts with java.
    return lower.starts_with(L"java");
}

// The command line with the least access that reads it: the query class needs only limited
// information. Where the system lacks the class (wine), the process's memory is read instead,
// and only for Java processes, the only ones whose arguments anybody looks at.
std::vector<std::string> command_line_args(uint32_t pid, const std::wstring& exe_name) {
    // Our own line is read directly, with no handle.
    if (pid == ::GetCurrentProcessId()) return split_command_line(::GetCommandLineW());
    Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process) return {};
    bool unsupported = false;
    if (auto line = command_line_by_query(process.get(), unsupported))
        return split_command_line(*line);
    // Memory is read only when the class is missing altogether. A refusal on a system that has it,
    // such as a denied process, gives no arguments.
    if (!unsupported || !is_java(exe_name)) return {};
    // A second handle with memory read rights, opened only for this fallback.
    Handle readable(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE, pid));
    if (!readable) return {};
    // A failed read becomes the empty line, which splits into no arguments.
    return split_command_line(command_line_from_peb(readable.get()).value_or(L""));
}

} // namespace

// A failed snapshot gives an empty list.
std::vector<ProcessInfo> processes() {
    std::vector<ProcessInfo> out;
    Handle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return out;
    PROCESSENTRY32W entry{};
    // Process32FirstW needs dwSize set before the first call.
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more;
         more = ::Process32NextW(snapshot.get(), &entry)) {
        if (entry.th32ProcessID == 0) continue; // the idle process
        ProcessInfo info;
        info.pid = entry.th32ProcessID;
        info.parent = entry.th32ParentProcessID;
        info.name = to_utf8(entry.szExeFile);
        // Empty where the process cannot be opened or its line cannot be read.
        info.args = command_line_args(info.pid, entry.szExeFile);
        out.push_back(std::move(info));
    }
    return out;
}

bool process_alive(uint32_t pid) {
    Handle process(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process) return ::GetLastError() == ERROR_ACCESS_DENIED; // exists, but not ours
    // A zero wait does not block: a process handle is signaled only once the process has ended.
    return ::WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

// taskkill's /T is missing from wine, so the tree comes from our own snapshot: one /PID each.
std::expected<void, std::string> end_process_tree(uint32_t root, bool force) {
    if (!process_alive(root)) return std::unexpected("no process with id " + std::to_string(root));
    std::multimap<uint32_t, uint32_t> children;
    for (const auto& p : processes())
        if (p.pid != p.parent) children.emplace(p.parent, p.pid);
    std::vector<uint32_t> tree{root};
    // Breadth-first, with the list growing while it is walked; the find check keeps any pid from
    // entering twice, so a cycle of reused ids cannot loop. Example: root 10 with children 11 and
    // 12, and 13 under 12, gives 10, 11, 12, 13.
    for (size_t i = 0; i < tree.size(); ++i) {
        auto [lo, hi] = children.equal_range(tree[i]);
        for (auto it = lo; it != hi; ++it)
            if (std::find(tree.begin(), tree.end(), it->second) == tree.end())
                tree.push_back(it->second);
    }
    std::vector<std::string> args;
    if (force) args.push_back("/F");
    // One taskkill run gets them all, e.g. /F /PID 10 /PID 11 /PID 12 /PID 13.
    for (auto pid : tree) {
        args.push_back("/PID");
        args.push_back(std::to_string(pid));
    }
    auto status = run_and_wait(system_program(L"taskkill.exe"), args);
    if (!status) return std::unexpected(status.error());
    // A windowless program cannot be asked politely; only a forced end must have worked.
    if (force && *status != 0 && process_alive(root))
        return std::unexpected("taskkill could not end process " + std::to_string(root));
    return {};
}

uint32_t current_pid() {
    return ::GetCurrentProcessId();
}

std::filesystem::path executable_path() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // A full buffer means the name was cut off, so the buffer doubles and the call repeats:
        // 260, then 520 characters. A zero result gives an empty path.
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return std::filesystem::path(path);
        }
        path.resize(path.size() * 2);
    }
}

// SetThreadDescription exists from Windows 10 1607 on; older systems and wine may lack it.
void name_thread(std::string_view name) {
    using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    // Looked up once, on the first call. Where kernel32 lacks the function, the pointer is null
    // and naming does nothing.
    static const auto set = reinterpret_cast<SetDescription>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
    if (set) set(::GetCurrentThread(), to_wide(name).c_str());
}

} // namespace norvane::platform
