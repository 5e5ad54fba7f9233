/*
 * File helpers for Linux. read_regular_file and read_file_slice both go through open_regular,
 * which refuses directories and anything that is not a regular file. The module also writes new
 * files synced to disk, takes exclusive flock locks held by FileLock, and makes private temp
 * folders, renames and copies. on_fatal_fault installs signal handlers that run on a per-thread
 * alternate stack, call the registered handler and exit. write_fault_report writes to the temp
 * path and renames it over the target given earlier to prepare_fault_report.
 */
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace norvane::platform {

std::string error_code_text(const std::error_code& ec) {
    return ec.message();
}

namespace {

std::string error_text(int code) {
    return std::generic_category().message(code);
}

// Closes the descriptor whatever way the function ends.
struct Descriptor {
    // -1 means there is nothing to close.
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// A regular file opened for reading (its descriptor), its facts in `st`.
std::expected<int, std::string> open_regular(const std::filesystem::path& file, struct stat& st) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever.
    Descriptor d{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (d.fd < 0) return std::unexpected(error_text(errno));
    if (::fstat(d.fd, &st) != 0) return std::unexpected(error_text(errno));
    if (S_ISDIR(st.st_mode)) return std::unexpected(error_text(EISDIR));
    if (!S_ISREG(st.st_mode)) return std::unexpected("not a regular file");
    // The descriptor goes to the caller and -1 is left behind, so this Descriptor does not close
    // it.
    return std::exchange(d.fd, -1);
}

} // namespace

std::expected<std::string, std::string> read_regular_file(const std::filesystem::path& file,
                                                          size_t limit) {
    struct stat st {};
    auto opened = open_regular(file, st);
    if (!opened) return std::unexpected(opened.error());
    Descriptor d{*opened};
    // The stated size is checked before reading. With a limit of 1000, a 1500-byte file fails
    // without a single read.
    if (static_cast<uintmax_t>(st.st_size) > limit) return std::unexpected("the file is too large");
    std::string text;
    text.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(d.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(error_text(errno));
        }
        if (n == 0) break;
        // The size can grow while we read: the limit holds for what we actually get.
        if (text.size() + static_cast<size_t>(n) > limit)
            return std::unexpected("the file is too large");
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

std::expected<FileSlice, std::string> read_file_slice(const std::filesystem::path& file,
                                                      uint64_t offset, size_t max_bytes) {
    struct stat st {};
    auto opened = open_regular(file, st);
    if (!opened) return std::unexpected(opened.error());
    Descriptor d{*opened};
    FileSlice slice;
    slice.size = static_cast<uint64_t>(st.st_size);
    // An offset at or past the end gives no bytes but still reports the size.
    if (offset >= slice.size) return slice;
    // For a 100-byte file, offset 90 and max_bytes 64, this gives 10 bytes.
    const size_t want = static_cast<size_t>(std::min<uint64_t>(slice.size - offset, max_bytes));
    slice.bytes.resize(want);
    size_t got = 0;
    while (got < want) {
        const ssize_t n =
            ::pread(d.fd, slice.bytes.data() + got, want - got, static_cast<off_t>(offset + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(error_text(errno));
        }
        if (n == 0) break; // truncated while we read
        got += static_cast<size_t>(n);
    }
    slice.bytes.resize(got);
    return slice;
}

std::expected<void, std::string> write_new_file_synced(const std::filesystem::path& file,
                                                       std::string_view text, unsigned mode) {
    // O_EXCL makes this fail when anything, even a symlink, already has the name.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777);
    if (fd < 0) return std::unexpected(error_text(errno));
    // The umask may have narrowed the bits; the caller asked for exactly these.
    int err = ::fchmod(fd, mode & 07777) == 0 ? 0 : errno;
    size_t done = 0;
    while (err == 0 && done < text.size()) {
        const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
        if (w < 0) {
            // An interrupted write is retried; any other error ends the loop through err.
            if (errno != EINTR) err = errno;
            continue;
        }
        done += static_cast<size_t>(w);
    }
    // On disk before anyone renames it over a target, so a power cut never leaves it empty.
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    // A close error is reported only when nothing earlier failed.
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) {
        ::unlink(file.c_str());
        return std::unexpected(error_text(err));
    }
    return {};
}

// The source is left at -1, so only one object closes the descriptor.
FileLock::FileLock(FileLock&& other) noexcept : handle_(other.handle_) {
    other.handle_ = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        if (handle_ >= 0) ::close(static_cast<int>(handle_));
        handle_ = other.handle_;
        other.handle_ = -1;
    }
    return *this;
}

FileLock::~FileLock() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_)); // closing releases the lock
}

std::expected<FileLock, std::string> lock_file(const std::filesystem::path& lock_path) {
    // O_NOFOLLOW refuses a symlink at the lock path.
    const int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return std::unexpected(error_text(errno));
    // flock blocks until the exclusive lock is held, going round again when a signal interrupts
    // it.
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        const int err = errno;
        ::close(fd);
        return std::unexpected(error_text(err));
    }
    return FileLock(fd);
}

std::expected<std::filesystem::path, std::string>
make_private_folder(const std::filesystem::path& parent, std::string_view prefix) {
    // mkdtemp replaces the six Xs with a unique suffix and creates the folder with mode 0700.
    std::string pattern = (parent / (std::string(prefix) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) return std::unexpected(error_text(errno));
    return std::filesystem::path(pattern);
}

// Linux paths are plain bytes, so UTF-8 text passes through unchanged both ways.
std::filesystem::path path_from_utf8(std::string_view text) {
    return std::filesystem::path(std::string(text));
}

std::string path_to_utf8(const std::filesystem::path& path) {
    return path.string();
}

std::expected<void, std::string> replace_file(const std::filesystem::path& from,
                                              const std::filesystem::path& to) {
    std::error_code ec;
    // A rename replaces the target in one step, but only within one file system.
    std::filesystem::rename(from, to, ec);
    if (ec) return std::unexpected(ec.message());
    return {};
}

std::expected<void, std::string> copy_file_over(const std::filesystem::path& source,
                                                const std::filesystem::path& target) {
    std::error_code ec;
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing,
                               ec);
    if (ec) return std::unexpected(ec.message());
    return {};
}

namespace {

void (*g_fault_handler)(const char*) = nullptr;

void on_signal(int sig) {
    // sigabbrev_np gives the name without its "SIG" prefix, or null for an unknown signal.
    const char* name = sigabbrev_np(sig);
    // _exit skips atexit handlers and stdio flushing, which a signal handler must not run. SIGSEGV
    // (11) exits with 139.
    if (g_fault_handler) g_fault_handler(name ? name : "?");
    ::_exit(128 + sig);
}

} // namespace

void on_fatal_fault(void (*handler)(const char*)) {
    g_fault_handler = handler;
    // Only the calling thread gets an alternate stack here. Other threads need their own call to
    // prepare_thread_for_faults.
    prepare_thread_for_faults();
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sa.sa_flags = SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        sigaction(sig, &sa, nullptr);
}

// An alternate stack per thread, so a stack overflow there is still reported. Kept for the
// thread's life; the system forgets it with the thread.
void prepare_thread_for_faults() {
    static thread_local char alt_stack[64 * 1024];
    stack_t ss{};
    ss.ss_sp = alt_stack;
    ss.ss_size = sizeof alt_stack;
    sigaltstack(&ss, nullptr);
}

namespace {
std::string g_fault_target;
std::string g_fault_temp;
} // namespace

void prepare_fault_report(const std::filesystem::path& target, const std::filesystem::path& temp) {
    // The paths are copied into strings now, because the signal handler must not allocate.
    g_fault_target = target.string();
    g_fault_temp = temp.string();
}

// Only calls that are safe in a signal handler.
bool write_fault_report(const char* bytes, size_t size) {
    if (g_fault_target.empty()) return false;
    const int fd = ::open(g_fault_temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, bytes + written, size - written);
        // Stops at the first failed or empty write. The short file is then not renamed.
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    const bool whole = written == size && ::fsync(fd) == 0;
    ::close(fd);
    // The target is replaced only by a complete, synced file.
    return whole && ::rename(g_fault_temp.c_str(), g_fault_target.c_str()) == 0;
}

void exit_now(int status) {
    ::_exit(status);
}

// Linux file systems have no second, short name for a path.
std::optional<std::filesystem::path> short_path(const std::filesystem::path&) {
    return std::nullopt;
}

} // namespace norvane::platform
