/*
 * Wraps the platform file calls. Reads pass straight to read_regular_file, and read_file drops the
 * reason. Each write goes through a temporary file: write_temp clears a leftover at the temporary
 * path and writes a new synced file, then rename_over replaces the target and removes the
 * temporary file on failure. write_file_atomic and write_temp_file take a FileLock only as proof
 * that the caller holds its turn; take_write_turn gets that turn from a lock file beside the
 * target.
 */
#include "core/files.h"

namespace norvane {

namespace fs = std::filesystem;

std::expected<std::string, std::string> read_whole_file(const fs::path& file, size_t limit) {
    return platform::read_regular_file(file, limit);
}

std::optional<std::string> read_file(const fs::path& file, size_t limit) {
    auto text = platform::read_regular_file(file, limit);
    if (!text) return std::nullopt;
    return std::move(*text);
}

std::string os_error_text(const std::error_code& ec) {
    return platform::error_code_text(ec);
}

FileLock take_write_turn(const fs::path& target) {
    // Appending with += extends the file name itself, so settings.json becomes settings.json.lock
    // beside it; operator/ would have made a child path instead.
    const fs::path lock_file = fs::path(target) += ".lock";
    std::error_code ec;
    if (lock_file.has_parent_path()) fs::create_directories(lock_file.parent_path(), ec);
    auto lock = platform::lock_file(lock_file);
    // Failing to lock still returns a turn, an empty one, so callers go on and meet the write's
    // own failure.
    return lock ? std::move(*lock) : FileLock{};
}

namespace {

std::expected<void, std::string> write_temp(const fs::path& temp, std::string_view text,
                                            unsigned mode) {
    std::error_code ec;
    if (temp.has_parent_path()) {
        fs::create_directories(temp.parent_path(), ec);
        if (ec) return std::unexpected(os_error_text(ec));
    }
    // Only a writer killed before its rename leaves the temporary file; a folder there is
    // not ours to remove.
    const auto existing = fs::symlink_status(temp, ec);
    if (fs::is_directory(existing))
        return std::unexpected(os_error_text(std::make_error_code(std::errc::is_a_directory)));
    if (fs::exists(existing)) fs::remove(temp, ec);
    return platform::write_new_file_synced(temp, text, mode);
}

} // namespace

std::expected<void, std::string> write_temp_file(const FileLock& /*turn*/, const fs::path& temp,
                                                 std::string_view text, unsigned mode) {
    return write_temp(temp, text, mode);
}

std::expected<void, std::string> rename_over(const fs::path& temp, const fs::path& target) {
    auto replaced = platform::replace_file(temp, target);
    // On failure the platform's sentence is returned unchanged, after the temporary file is
    // removed so nothing is left beside the target.
    if (replaced) return {};
    std::error_code ignored;
    fs::remove(temp, ignored);
    return replaced;
}

std::expected<void, std::string> write_file_atomic_unshared(const fs::path& target,
                                                            std::string_view text,
                                                            const fs::path& temp, unsigned mode) {
    if (auto written = write_temp(temp, text, mode); !written) return written;
    return rename_over(temp, target);
}

std::expected<void, std::string> write_file_atomic(const FileLock& /*turn*/, const fs::path& target,
                                                   std::string_view text, const fs::path& temp,
                                                   unsigned mode) {
    return write_file_atomic_unshared(target, text, temp, mode);
}

std::expected<fs::path, std::string> make_temp_folder(std::string_view prefix) {
    std::error_code ec;
    const fs::path parent = fs::temp_directory_path(ec);
    if (ec) return std::unexpected(os_error_text(ec));
    return platform::make_private_folder(parent, prefix);
}

} // namespace norvane
