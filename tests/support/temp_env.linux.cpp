/*
 * Provides the Linux side of the test support. ScopedEnv works through setenv and unsetenv, and
 * run_program and KillableChild start programs with posix_spawn, with their output sent into
 * pipes. missing_file_text asks the generic error category for its wording, and sleeper_named puts
 * a symbolic link to the sleeper probe under the requested name.
 */
#include "tests/support/temp_env.h"

#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace norvane::test {

ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied before the change; if the variable was absent, old_ stays empty and
    // the destructor unsets it.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (old_)
        ::setenv(name_.c_str(), old_->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

namespace {
std::string drain(int fd) {
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    return out;
}
// posix_spawn's argument vector: the program, its arguments, then a null.
std::vector<char*> argv_of(const std::string& program, const std::vector<std::string>& args) {
    // The vector holds pointers into program and args, so both must outlive the spawn call.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}
} // namespace

RunResult run_program(const std::string& program, const std::vector<std::string>& args) {
    int out_pipe[2], err_pipe[2];
    // If a pipe cannot be made, the default result with status -1 is returned.
    if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0) return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // In the child, the pipe write ends become stdout and stderr, and the read ends are closed
    // there.
    posix_spawn_file_actions_adddup2(&fa, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err_pipe[1], 2);
    posix_spawn_file_actions_addclose(&fa, out_pipe[0]);
    posix_spawn_file_actions_addclose(&fa, err_pipe[0]);
    auto argv = argv_of(program, args);
    pid_t pid;
    RunResult r;
    // posix_spawnp searches PATH for a bare program name; KillableChild uses posix_spawn, which
    // needs a path.
    const int rc = posix_spawnp(&pid, program.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    // If the spawn fails, r still holds status -1 and empty output.
    if (rc != 0) {
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        return r;
    }
    // Small outputs only: stderr is read after stdout closes.
    r.out = drain(out_pipe[0]);
    r.err = drain(err_pipe[0]);
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A signal death maps to 128 + signal number: SIGKILL (9) gives 137.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

KillableChild::KillableChild(const std::string& program, const std::vector<std::string>& args) {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    auto argv = argv_of(program, args);
    pid_t pid;
    started_ = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    // output_ is kept even when the spawn failed, so the destructor still closes the read end.
    output_ = out[0];
    if (started_) process_ = pid;
}

KillableChild::~KillableChild() {
    // A child still running when the object goes away is killed and reaped, so none outlives the
    // test.
    if (started_ && !ended_) kill_and_wait();
    if (output_ != -1) ::close(static_cast<int>(output_));
}

bool KillableChild::read_line() {
    char c;
    // Reads one byte at a time so nothing after the newline is taken from the pipe.
    while (::read(static_cast<int>(output_), &c, 1) == 1)
        if (c == '\n') return true;
    return false;
}

bool KillableChild::kill_and_wait() {
    if (!started_ || ended_) return false;
    ::kill(static_cast<pid_t>(process_), SIGKILL);
    int status = 0;
    ::waitpid(static_cast<pid_t>(process_), &status, 0);
    ended_ = true;
    // Returns true only if the SIGKILL ended it; a child that had already exited reports its
    // normal exit status and gives false.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

std::string missing_file_text() {
    return std::generic_category().message(ENOENT);
}

std::string sleeper_named(const std::filesystem::path& folder, const std::string& name) {
    std::filesystem::create_directories(folder);
    // A link rather than a copy is enough here, because the process is named after the path it
    // ran.
    std::filesystem::create_symlink(built_program("norvane_sleeper"), folder / name);
    return (folder / name).string();
}

} // namespace norvane::test
