/*
 * Provides the Windows side of the test support. ScopedEnv reads and writes the Win32 environment,
 * converting between UTF-8 and wide strings. run_program and KillableChild start programs with
 * CreateProcessW and inherited pipe handles, and KillableChild ends its child with
 * TerminateProcess and a marker exit code. sleeper_named copies the sleeper probe.
 */
#include "tests/support/temp_env.h"

#include <thread>

#include "platform/files.h"
#include "platform/windows/wide.windows.h"

namespace norvane::test {

using platform::to_utf8;
using platform::to_wide;

namespace {

// Through the Win32 environment, which started programs inherit and platform::env reads.
std::optional<std::string> get_env(const std::string& name) {
    const std::wstring wide = to_wide(name);
    // With a zero-sized buffer the call returns the length needed, including the terminator; 0 is
    // taken as unset.
    const DWORD n = ::GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
    if (n == 0) return std::nullopt;
    std::wstring value(n, L'\0');
    // The second call returns the length without the terminator, so resize trims the trailing
    // L'\0'.
    value.resize(::GetEnvironmentVariableW(wide.c_str(), value.data(), n));
    return to_utf8(value);
}

void put_env(const std::string& name, const std::optional<std::string>& value) {
    ::SetEnvironmentVariableW(to_wide(name).c_str(), value ? to_wide(*value).c_str() : nullptr);
}

std::string drain(HANDLE h) {
    std::string out;
    char buf[4096];
    DWORD n = 0;
    // ReadFile fails once every write end is closed, which ends the loop when the child exits.
    while (::ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0)
        out.append(buf, n);
    return out;
}

} // namespace

ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    old_ = get_env(name_);
    put_env(name_, value);
}

ScopedEnv::~ScopedEnv() {
    put_env(name_, old_);
}

RunResult run_program(const std::string& program, const std::vector<std::string>& args) {
    RunResult r;
    // Both pipes are made inheritable, and then the read ends are excluded, so the child inherits
    // only the write ends.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE out_read, out_write, err_read, err_write;
    if (!::CreatePipe(&out_read, &out_write, &inherit, 0)) return r;
    if (!::CreatePipe(&err_read, &err_write, &inherit, 0)) return r;
    // The Handle wrappers close all four ends on every later return.
    platform::Handle out_r(out_read), out_w(out_write), err_r(err_read), err_w(err_write);
    ::SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out_write;
    startup.hStdError = err_write;
    // command_line builds the quoted line; CreateProcessW may write into the buffer, so it must be
    // a mutable string.
    std::wstring line = platform::command_line(program, args);
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                          nullptr, &startup, &info))
        return r;
    platform::Handle process(info.hProcess), thread(info.hThread);
    // Closing our copies of the write ends lets both reads end when the child exits.
    out_w.reset();
    err_w.reset();
    // Both pipes at once: a child filling one while we wait on the other would stall.
    std::thread err_reader([&] { r.err = drain(err_read); });
    r.out = drain(out_read);
    err_reader.join();
    ::WaitForSingleObject(info.hProcess, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(info.hProcess, &status);
    // The exit code is passed on as it is; unlike Linux, there is no 128 + signal mapping.
    r.status = static_cast<int>(status);
    return r;
}

namespace {
// The exit status TerminateProcess gives: a program of ours never ends with it by itself.
constexpr UINT killed_status = 0x4B1;
} // namespace

KillableChild::KillableChild(const std::string& program, const std::vector<std::string>& args) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE out_read, out_write;
    if (!::CreatePipe(&out_read, &out_write, &inherit, 0)) return;
    ::SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
    // output_ is set before the start so the destructor closes it even if every attempt fails.
    output_ = reinterpret_cast<intptr_t>(out_read);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out_write;
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    // A copy killed a moment ago may still hold its program file while the system tears it
    // down; under wine a start then fails now and then: try again for a few seconds.
    for (int attempt = 0; attempt < 50 && !started_; ++attempt) {
        if (attempt > 0) ::Sleep(100);
        std::wstring line = platform::command_line(program, args); // the call may write into it
        started_ = ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                    nullptr, nullptr, &startup, &info);
    }
    ::CloseHandle(out_write);
    if (!started_) return;
    ::CloseHandle(info.hThread);
    process_ = reinterpret_cast<intptr_t>(info.hProcess);
}

KillableChild::~KillableChild() {
    if (started_ && !ended_) kill_and_wait();
    // The process handle stays open until here so kill_and_wait can wait on it and read its exit
    // code.
    if (started_) ::CloseHandle(reinterpret_cast<HANDLE>(process_));
    if (output_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(output_));
}

bool KillableChild::read_line() {
    char c;
    DWORD n = 0;
    while (::ReadFile(reinterpret_cast<HANDLE>(output_), &c, 1, &n, nullptr) && n == 1)
        if (c == '\n') return true;
    return false;
}

bool KillableChild::kill_and_wait() {
    if (!started_ || ended_) return false;
    const HANDLE process = reinterpret_cast<HANDLE>(process_);
    ::TerminateProcess(process, killed_status);
    ::WaitForSingleObject(process, INFINITE);
    ended_ = true;
    DWORD status = 0;
    // Returns true only when the exit code is the marker, which means the child was still running
    // when it was terminated.
    return ::GetExitCodeProcess(process, &status) && status == killed_status;
}

std::string missing_file_text() {
    return platform::system_error_text(ERROR_FILE_NOT_FOUND);
}

std::string sleeper_named(const std::filesystem::path& folder, const std::string& name) {
    std::filesystem::create_directories(folder);
    const auto copy = folder / platform::path_from_utf8(name);
    // copy_file with default options throws if the copy already exists.
    std::filesystem::copy_file(platform::path_from_utf8(built_program("norvane_sleeper")), copy);
    return platform::path_to_utf8(copy);
}

} // namespace norvane::test
