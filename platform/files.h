// File and process services that shared code needs from the system. Each OS implements these
// in its own files (platform/linux/files.linux.cpp, ...).
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace norvane::platform {

// The system's own sentence for an error code, whether it came from the C library (errno
// values, as the standard library reports most file errors) or from the system itself.
std::string error_code_text(const std::error_code& ec);

// The whole content of a regular file, reading at most `limit` bytes. Opening never waits on a
// special file (a FIFO, a device): anything but a regular file fails, as does a file past the
// limit (checked while reading, so a growing or endless file costs at most `limit` bytes).
// Failures are the system's description or a short sentence of ours.
std::expected<std::string, std::string> read_regular_file(const std::filesystem::path& file,
                                                          size_t limit);

// Bytes of a regular file from `offset` on, at most `max_bytes` of them, and the file's size
// when it was opened. Never waits on a special file; the file stays open only for the call, so
// a writer may replace or delete it at any time (the game rotates its log at start).
struct FileSlice {
    std::string bytes;
    uint64_t size = 0;
};
std::expected<FileSlice, std::string> read_file_slice(const std::filesystem::path& file,
                                                      uint64_t offset, size_t max_bytes);

// Wakes a follower when something in a file's folder changes (inotify, change notifications),
// so it need not poll fast. Without a way to watch (the folder is missing), waits just time out.
class FolderWatch {
  public:
    explicit FolderWatch(const std::filesystem::path& file);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;
    // Waits until a change or the time limit; true on a change. Starts watching when the
    // folder has appeared since.
    bool wait(unsigned milliseconds);

  private:
    std::filesystem::path folder_;
    intptr_t handle_ = -1;
    intptr_t watch_ = -1;
};

// Creates `file` (it must not exist yet), writes the whole text and flushes it to the disk
// before returning. `mode` holds POSIX-style permission bits (0600 keeps others out); systems
// without them may ignore it. A failure leaves no file behind.
std::expected<void, std::string> write_new_file_synced(const std::filesystem::path& file,
                                                       std::string_view text, unsigned mode);

// An exclusive advisory lock held on a lock file while the object lives. Processes of ours
// that lock the same path take turns; the lock goes with the process if it dies.
class FileLock {
  public:
    FileLock() = default;
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

  private:
    friend std::expected<FileLock, std::string> lock_file(const std::filesystem::path&);
    explicit FileLock(intptr_t handle) : handle_(handle) {}
    intptr_t handle_ = -1;
};

// Opens (creating if needed) the lock file and waits until this process holds its lock.
std::expected<FileLock, std::string> lock_file(const std::filesystem::path& lock_path);

// A new, empty folder only this user can enter, named `prefix` + random characters, inside
// `parent`.
std::expected<std::filesystem::path, std::string>
make_private_folder(const std::filesystem::path& parent, std::string_view prefix);

// A file system path from UTF-8 text, and back.
std::filesystem::path path_from_utf8(std::string_view text);
std::string path_to_utf8(const std::filesystem::path& path);

// Renames `from` over `to`, replacing it, with the rename itself on the disk when this returns.
// Failures are the system's description.
std::expected<void, std::string> replace_file(const std::filesystem::path& from,
                                              const std::filesystem::path& to);

// The short (8.3) form of an existing file or folder, where the system and its volume give one
// (Windows, most NTFS and FAT volumes); nullopt where there is none or it is the same path.
std::optional<std::filesystem::path> short_path(const std::filesystem::path& path);

// Copies `source` to `target`, replacing a file already there. Failures are the system's
// description.
std::expected<void, std::string> copy_file_over(const std::filesystem::path& source,
                                                const std::filesystem::path& target);

// Calls `handler` with the signal-style short name of the fault ("SEGV", "ABRT"...) when the
// process faults (bad memory access, illegal instruction, abort). The handler runs on a stack of
// its own and must not return. Threads other than the caller need prepare_thread_for_faults.
void on_fatal_fault(void (*handler)(const char* fault_name));

// Readies the calling thread to report a fault of its own, a stack overflow included: room kept
// on its stack for the handler (Windows), a signal stack of its own (Linux).
void prepare_thread_for_faults();

// Where a fault's report goes, set up before any fault: the report file and a temporary file
// beside it, in a folder that exists. Writing it later allocates and creates no folder.
void prepare_fault_report(const std::filesystem::path& target, const std::filesystem::path& temp);

// Writes `size` bytes as the prepared report (through its temporary file, so a report is
// always whole); false when none was prepared or the system refused. Allocates nothing: safe
// in a fault handler while the heap may be broken.
bool write_fault_report(const char* bytes, size_t size);

// Ends the process at once with the status: no exit handlers, no flushing.
[[noreturn]] void exit_now(int status);

} // namespace norvane::platform
