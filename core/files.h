// Files: bounded whole-file reads, atomic replacement, writers taking turns, temporary folders
// and the system's error text.
#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/files.h"

namespace norvane {

// Read limits: settings-like files we or the mod write are a few kilobytes; the lobby and
// games files and the jars can be large.
inline constexpr size_t small_file_limit = size_t{4} << 20;
inline constexpr size_t large_file_limit = size_t{64} << 20;

// The whole regular file, at most `limit` bytes, or why not (the system's description, a
// special file, too large). Never waits on a FIFO or a device.
std::expected<std::string, std::string> read_whole_file(const std::filesystem::path& file,
                                                        size_t limit);

// The same, nullopt for any failure.
std::optional<std::string> read_file(const std::filesystem::path& file,
                                     size_t limit = large_file_limit);

// The operating system's description of an error code.
std::string os_error_text(const std::error_code& ec);

using platform::FileLock;

// Takes this process's turn at writing `target`: a lock on "<target>.lock" beside it (its folder
// is created when missing). Read-modify-write sequences hold it from the read to the rename.
// When the lock file cannot be made, the folder cannot take the write either: the turn is then
// empty and the write that follows fails with its own sentence.
FileLock take_write_turn(const std::filesystem::path& target);

// Replaces the target whole: the text goes to `temp` beside it, synced, then renamed over the
// target, so readers see the old file or the new one, never a part. The turn makes `temp` ours
// alone; a leftover of a killed writer there is replaced. A failure leaves the target as it was
// and removes the temporary file. A new file gets the permission bits `mode`.
std::expected<void, std::string>
write_file_atomic(const FileLock& turn, const std::filesystem::path& target, std::string_view text,
                  const std::filesystem::path& temp, unsigned mode = 0644);

// The same for a writer whose `temp` name is its own by construction (no other writer uses it).
std::expected<void, std::string> write_file_atomic_unshared(const std::filesystem::path& target,
                                                            std::string_view text,
                                                            const std::filesystem::path& temp,
                                                            unsigned mode = 0644);

// The two halves of write_file_atomic, for a caller that words each failure its own way: the
// synced temporary file (replacing a killed writer's leftover), then the rename over the target
// (removing the temporary file when it fails).
std::expected<void, std::string> write_temp_file(const FileLock& turn,
                                                 const std::filesystem::path& temp,
                                                 std::string_view text, unsigned mode);
std::expected<void, std::string> rename_over(const std::filesystem::path& temp,
                                             const std::filesystem::path& target);

// A new private folder under the system's temporary folder, named `prefix` + random characters.
std::expected<std::filesystem::path, std::string> make_temp_folder(std::string_view prefix);

} // namespace norvane
