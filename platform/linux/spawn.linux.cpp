/*
 * Starts programs directly with posix_spawnp, with their standard streams on /dev/null. Detached
 * starts run in a new session and are reaped by a background thread, and addresses and folders are
 * opened through xdg-open.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/linux/quiet_spawn.linux.h"
#include "platform/platform.h"

extern char** environ;

namespace norvane::platform {

std::expected<pid_t, std::string>
quiet_spawn(const std::string& program, const std::vector<std::string>& args, bool new_session) {
    std::vector<char*> argv;
    // argv is the program, then each argument, then the null pointer that ends the list.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child gets no terminal of ours: its standard streams go nowhere.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    if (new_session) {
        // A new session drops our controlling terminal, and the empty mask keeps signals blocked
        // here from staying blocked in the child.
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attr, &none);
    }

    pid_t pid = 0;
    // posix_spawnp searches PATH when the name has no slash and returns an error number rather
    // than setting errno.
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return std::unexpected(std::error_code(rc, std::generic_category()).message());
    return pid;
}

std::expected<uint32_t, std::string> spawn_detached(const std::string& program,
                                                    const std::vector<std::string>& args) {
    auto pid = quiet_spawn(program, args, /*new_session=*/true);
    if (!pid) return std::unexpected(pid.error());
    // Not waited for, but reaped when it ends so no zombie stays behind.
    std::thread([p = *pid] { ::waitpid(p, nullptr, 0); }).detach();
    return static_cast<uint32_t>(*pid);
}

std::expected<void, std::string> open_url(const std::string& target) {
    // Addresses and folders alike go to xdg-open, which picks the handler; success means only that
    // xdg-open started.
    auto started = spawn_detached("xdg-open", {target});
    if (!started) return std::unexpected(started.error());
    return {};
}

std::expected<void, std::string> open_folder(const std::filesystem::path& folder) {
    return open_url(folder.string());
}

} // namespace norvane::platform
