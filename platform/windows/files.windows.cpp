#include "platform/files.h"
#include "platform/windows/held_retry.windows.h"
#include "platform/windows/wide.windows.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include <bcrypt.h>

namespace norvane::platform {

namespace fs = std::filesystem;

std::string error_code_text(const std::error_code& ec) {
    // libstdc++ reports most file errors as errno values even here; the player should read the
    // same sentence as from a failing Win32 call, not the C library's English.
    if (ec.category() == std::system_category()) return system_error_text(ec.value());
    if (ec.category() != std::generic_category()) return ec.message();
    static const std::pair<int, DWORD> codes[] = {
        {ENOENT, ERROR_FILE_NOT_FOUND},
        {EACCES, ERROR_ACCESS_DENIED},
        {EPERM, ERROR_ACCESS_DENIED},
        {EEXIST, ERROR_ALREADY_EXISTS},
        {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
        {ENOSPC, ERROR_DISK_FULL},
        {EBUSY, ERROR_BUSY},
        {EROFS, ERROR_WRITE_PROTECT},
        {EINVAL, ERROR_INVALID_PARAMETER},
        {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
        {EXDEV, ERROR_NOT_SAME_DEVICE},
        {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
        {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
        {ENOTDIR, ERROR_DIRECTORY},
        {EISDIR, ERROR_DIRECTORY},
    };
    for (const auto& [errno_value, win32] : codes)
        if (ec.value() == errno_value) return system_error_text(win32);
    return ec.message();
}

namespace {

// A file on a disk opened for reading, and its size. Sharing write and delete: whoever writes
// it (the game its log) stays free to append, rename and replace it. FILE_FLAG_BACKUP_SEMANTICS
// lets a folder open, so it can be told apart from a missing file.
std::expected<std::pair<Handle, uint64_t>, std::string> open_regular(const fs::path& file) {
    Handle h(::CreateFileW(file.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h) return std::unexpected(system_error_text(::GetLastError()));
    // Pipes and devices never block us: only a file on a disk is read.
    if (::GetFileType(h.get()) != FILE_TYPE_DISK) return std::unexpected("not a regular file");
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h.get(), &info))
        return std::unexpected(system_error_text(::GetLastError()));
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return std::unexpected(system_error_text(ERROR_DIRECTORY));
    return std::pair{std::move(h), (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow};
}

} // namespace

std::expected<std::string, std::string> read_regular_file(const fs::path& file, size_t limit) {
    auto opened = open_regular(file);
    if (!opened) return std::unexpected(opened.error());
    auto& [h, size] = *opened;
    if (size > limit) return std::unexpected("the file is too large");
    std::string text;
    text.reserve(static_cast<size_t>(size));
    char buffer[65536];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(h.get(), buffer, sizeof buffer, &n, nullptr))
            return std::unexpected(system_error_text(::GetLastError()));
        if (n == 0) break;
        // The size can grow while we read: the limit holds for what we actually get.
        if (text.size() + n > limit) return std::unexpected("the file is too large");
        text.append(buffer, n);
    }
    return text;
}

std::expected<FileSlice, std::string> read_file_slice(const fs::path& file, uint64_t offset,
                                                      size_t max_bytes) {
    auto opened = open_regular(file);
    if (!opened) return std::unexpected(opened.error());
    auto& [h, size] = *opened;
    FileSlice slice;
    slice.size = size;
    if (offset >= slice.size) return slice;
    const size_t want = static_cast<size_t>(std::min<uint64_t>(slice.size - offset, max_bytes));
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!::SetFilePointerEx(h.get(), at, nullptr, FILE_BEGIN))
        return std::unexpected(system_error_text(::GetLastError()));
    slice.bytes.resize(want);
    size_t got = 0;
    while (got < want) {
        DWORD n = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(want - got, 1u << 30));
        if (!::ReadFile(h.get(), slice.bytes.data() + got, chunk, &n, nullptr))
            return std::unexpected(system_error_text(::GetLastError()));
        if (n == 0) break;
        got += n;
    }
    slice.bytes.resize(got);
    return slice;
}

std::expected<void, std::string> write_new_file_synced(const fs::path& file, std::string_view text,
                                                       unsigned mode) {
    (void)mode; // the data folder's inherited ACL is already per-user
    Handle h(::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h) return std::unexpected(system_error_text(::GetLastError()));
    DWORD err = 0;
    size_t done = 0;
    while (err == 0 && done < text.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(h.get(), text.data() + done, chunk, &written, nullptr))
            err = ::GetLastError();
        done += written;
    }
    // On disk before anyone renames it over a target, so a power cut never leaves it empty.
    if (err == 0 && !::FlushFileBuffers(h.get())) err = ::GetLastError();
    h.reset();
    if (err != 0) {
        ::DeleteFileW(file.c_str());
        return std::unexpected(system_error_text(err));
    }
    return {};
}

FileLock::FileLock(FileLock&& other) noexcept : handle_(other.handle_) {
    other.handle_ = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        if (handle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
        handle_ = other.handle_;
        other.handle_ = -1;
    }
    return *this;
}

FileLock::~FileLock() {
    if (handle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle_)); // releases the lock
}

std::expected<FileLock, std::string> lock_file(const fs::path& lock_path) {
    HANDLE h = ::CreateFileW(lock_path.c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::unexpected(system_error_text(::GetLastError()));
    OVERLAPPED at{};
    if (!::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &at)) {
        const DWORD err = ::GetLastError();
        ::CloseHandle(h);
        return std::unexpected(system_error_text(err));
    }
    return FileLock(reinterpret_cast<intptr_t>(h));
}

std::expected<fs::path, std::string> make_private_folder(const fs::path& parent,
                                                         std::string_view prefix) {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[8];
        if (::BCryptGenRandom(nullptr, random, sizeof random, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0)
            return std::unexpected("no random numbers from the system");
        std::string name(prefix);
        for (unsigned char r : random)
            name += letters[r % (sizeof letters - 1)];
        const fs::path folder = parent / to_wide(name);
        // The folder inherits the parent's ACL: under the user's profile only they can enter.
        if (::CreateDirectoryW(folder.c_str(), nullptr)) return folder;
        const DWORD err = ::GetLastError();
        if (err != ERROR_ALREADY_EXISTS) return std::unexpected(system_error_text(err));
    }
    return std::unexpected("cannot find a free folder name");
}

fs::path path_from_utf8(std::string_view text) {
    // Never through std::string: mingw's libstdc++ reads that in the ANSI code page.
    return fs::path(to_wide(text));
}

std::string path_to_utf8(const fs::path& path) {
    return to_utf8(path.native());
}

namespace {

// Windows 10 1709 and later: a rename with POSIX semantics replaces a target that readers
// hold open with FILE_SHARE_DELETE (ours do); they keep reading the old content.
DWORD rename_posix(const fs::path& from, const fs::path& to) {
    Handle source(::CreateFileW(from.c_str(), DELETE | SYNCHRONIZE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!source) return ::GetLastError();
    const std::wstring& name = to.native();
    const size_t name_bytes = name.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + name_bytes);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->Flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(name_bytes);
    std::memcpy(info->FileName, name.data(), name_bytes);
    constexpr auto rename_info_ex = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22); // FileRenameInfoEx
    if (!::SetFileInformationByHandle(source.get(), rename_info_ex, info,
                                      static_cast<DWORD>(buffer.size())))
        return ::GetLastError();
    return 0;
}

} // namespace

std::expected<void, std::string> replace_file(const fs::path& from, const fs::path& to) {
    DWORD err = rename_posix(from, to);
    if (err == 0) {
        // The rename is in the folder's metadata; flushing the folder needs a handle to it.
        Handle folder(::CreateFileW(to.parent_path().c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (folder) ::FlushFileBuffers(folder.get());
        return {};
    }
    // Older systems (and wine) refuse that rename: a reader holding the target open, even for
    // a moment, then makes the replace fail with access denied, and a virus scanner may hold a
    // new file for seconds. Try again, soon at first, then with longer waits.
    err = retry_while_held([&] {
        return ::MoveFileExW(from.c_str(), to.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    });
    if (err == ERROR_SUCCESS) return {};
    return std::unexpected(system_error_text(err));
}

std::expected<void, std::string> copy_file_over(const fs::path& source, const fs::path& target) {
    // Not fs::copy_file: libstdc++ there refuses any existing target (Windows has no inodes).
    if (!::CopyFileW(source.c_str(), target.c_str(), FALSE))
        return std::unexpected(system_error_text(::GetLastError()));
    return {};
}

namespace {

void (*g_fault_handler)(const char*) = nullptr;

[[noreturn]] void report(const char* name) {
    if (g_fault_handler) g_fault_handler(name);
    ::TerminateProcess(::GetCurrentProcess(), 3);
    std::abort();
}

const char* exception_name(DWORD code) {
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_STACK_OVERFLOW:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
        return "SEGV";
    case EXCEPTION_DATATYPE_MISALIGNMENT:
        return "BUS";
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
        return "ILL";
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
        return "FPE";
    default:
        return "SEGV";
    }
}

LONG WINAPI on_exception(EXCEPTION_POINTERS* info) {
    report(exception_name(info->ExceptionRecord->ExceptionCode));
}

// The C runtime's signals: abort(), and raise() of the fault signals.
void on_signal(int sig) {
    report(sig == SIGABRT ? "ABRT" : sig == SIGILL ? "ILL" : sig == SIGFPE ? "FPE" : "SEGV");
}

std::wstring g_fault_target;
std::wstring g_fault_temp;

} // namespace

void on_fatal_fault(void (*handler)(const char*)) {
    g_fault_handler = handler;
    ::SetUnhandledExceptionFilter(on_exception);
    prepare_thread_for_faults();
    for (int sig : {SIGABRT, SIGSEGV, SIGILL, SIGFPE})
        std::signal(sig, on_signal);
}

// SetThreadStackGuarantee applies to the calling thread only: without it, the filter of a
// thread whose stack overflowed has no stack to run on, and the process ends unreported.
void prepare_thread_for_faults() {
    ULONG size = 64 * 1024;
    ::SetThreadStackGuarantee(&size);
}

void prepare_fault_report(const fs::path& target, const fs::path& temp) {
    g_fault_target = target.native();
    g_fault_temp = temp.native();
}

bool write_fault_report(const char* bytes, size_t size) {
    if (g_fault_target.empty()) return false;
    const HANDLE file = ::CreateFileW(g_fault_temp.c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool whole = ::WriteFile(file, bytes, static_cast<DWORD>(size), &written, nullptr) &&
                       written == size && ::FlushFileBuffers(file);
    ::CloseHandle(file);
    return whole && ::MoveFileExW(g_fault_temp.c_str(), g_fault_target.c_str(),
                                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

void exit_now(int status) {
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(status));
    std::abort();
}

std::optional<fs::path> short_path(const fs::path& path) {
    const std::wstring full = path.wstring();
    std::wstring out(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n =
            ::GetShortPathNameW(full.c_str(), out.data(), static_cast<DWORD>(out.size()));
        if (n == 0) return std::nullopt;
        if (n < out.size()) {
            out.resize(n);
            break;
        }
        out.resize(n);
    }
    // A volume without short names gives the long path back.
    if (out == full) return std::nullopt;
    return fs::path(out);
}

} // namespace norvane::platform
