/*
 * Installs an update package by unpacking it with tar into a staging folder beside the app folder,
 * then swapping the two folders with renames. run_and_wait starts a program through quiet_spawn
 * and turns its wait status into an exit code, and install_app_package uses it to run tar. The
 * staging and old-folder names carry the process id and a per-process counter. A process-wide
 * mutex keeps one swap's renames apart from another's.
 */
#include <atomic>
#include <mutex>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/app_install.h"
#include "platform/linux/quiet_spawn.linux.h"

extern char** environ;

namespace norvane::platform {

namespace fs = std::filesystem;

// Runs a program in the caller's session and blocks until it ends. A failure to start it or to
// wait for it comes back as text.
std::expected<int, std::string> run_and_wait(const std::string& program,
                                             const std::vector<std::string>& args) {
    auto started = quiet_spawn(program, args, /*new_session=*/false);
    if (!started) return std::unexpected(started.error());
    const pid_t pid = *started;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return std::unexpected(std::error_code(errno, std::generic_category()).message());
    }
    // A normal exit gives its own status, and death by a signal gives 128 plus the signal number,
    // so SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::expected<void, std::string> install_app_package(const fs::path& package,
                                                     const fs::path& app_folder,
                                                     const std::string& executable) {
    const fs::path parent = app_folder.parent_path();
    const std::string name = app_folder.filename().string();
    // Two installs may run at once: each unpacks into folders of its own.
    static std::atomic<unsigned> installs{0};
    // For process 4242's first install the tag is "4242-1", so a folder named "app" is staged in
    // ".app.update-4242-1" beside it.
    const std::string tag = std::to_string(::getpid()) + "-" + std::to_string(++installs);
    const fs::path staging = parent / ("." + name + ".update-" + tag);
    const fs::path old = parent / ("." + name + ".old-" + tag);
    std::error_code ec;
    fs::remove_all(staging, ec);
    if (!fs::create_directory(staging, ec) || ec)
        return std::unexpected("cannot install the update: " +
                               (ec ? ec.message() : staging.string() + " already exists"));
    auto fail = [&](std::string why) -> std::expected<void, std::string> {
        std::error_code ignored;
        fs::remove_all(staging, ignored);
        return std::unexpected("cannot install the update: " + why);
    };

    // GNU tar refuses members that climb out with "..", and strips leading slashes.
    auto unpacked = run_and_wait("tar", {"-x", "-f", package.string(), "-C", staging.string(),
                                         "--no-same-owner", "--no-overwrite-dir"});
    if (!unpacked) return fail(unpacked.error());
    if (*unpacked != 0) return fail("the package could not be unpacked");
    if (!fs::is_regular_file(staging / executable, ec))
        return fail("the package does not hold " + executable);

    // The two renames of one swap must not interleave with another's.
    static std::mutex swapping;
    std::lock_guard lock(swapping);
    fs::remove_all(old, ec);
    // The current folder moves aside before the new one takes its name. If the second rename
    // fails, the old folder is renamed back, as far as that rename succeeds.
    fs::rename(app_folder, old, ec);
    if (ec) return fail(ec.message());
    fs::rename(staging, app_folder, ec);
    if (ec) {
        const std::string why = ec.message();
        std::error_code back;
        fs::rename(old, app_folder, back);
        return fail(why);
    }
    // The running program keeps its open files; the old folder is only a leftover now.
    fs::remove_all(old, ec);
    return {};
}

} // namespace norvane::platform
