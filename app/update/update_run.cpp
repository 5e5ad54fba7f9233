#include "app/update/update_run.h"

#include <fstream>
#include <thread>

#include "app/update/restart.h"
#include "app/update/update_channel.h"
#include "core/crash.h"
#include "core/data_folder.h"
#include "core/identity.h"
#include "core/json.h"
#include "core/task_pool.h"
#include "platform/platform.h"
#include "setup/upkeep.h"

namespace norvane {

namespace fs = std::filesystem;

namespace {

fs::path lock_file(const fs::path& folder) {
    return folder / "update.lock";
}

// A plain rewrite: the content is only informative, the modification time is what counts.
void write_lock(const UpdateRunEnv& env) {
    std::ofstream out(lock_file(*env.data_folder), std::ios::binary | std::ios::trunc);
    out << env.pid;
}

void delete_lock(const UpdateRunEnv& env) {
    std::error_code ec;
    fs::remove(lock_file(*env.data_folder), ec);
}

// True when another run wrote the lock less than a minute ago; future times do not count.
bool lock_is_fresh(const UpdateRunEnv& env) {
    std::error_code ec;
    const auto written = fs::last_write_time(lock_file(*env.data_folder), ec);
    if (ec) return false; // missing or unreadable: as if absent
    const auto written_sys = std::chrono::file_clock::to_sys(written);
    const auto age = env.now() - written_sys;
    return age >= std::chrono::seconds(0) && age < update_lock_window;
}

} // namespace

std::optional<UpdateRunEnd> update_run_until_retries(const UpdateRunEnv& env) {
    if (!env.data_folder) return UpdateRunEnd::Ended;
    std::error_code ec;
    fs::create_directories(*env.data_folder, ec);
    if (lock_is_fresh(env)) return UpdateRunEnd::Ended;
    write_lock(env);

    auto updater = env.updater();
    if (!updater) return std::nullopt;
    auto found = updater->check(env.running_version);
    if (!found || !*found) return std::nullopt;
    delete_lock(env);
    if (!updater->download_and_install(**found, env.app)) return std::nullopt;
    env.restart();
    return UpdateRunEnd::Restarted;
}

UpdateRunEnd upkeep_retries(const UpdateRunEnv& env) {
    const auto started = env.now();
    while (env.upkeep_busy() && env.now() - started <= upkeep_retry_for) {
        write_lock(env);
        env.wait(upkeep_retry_every);
    }
    delete_lock(env);
    return UpdateRunEnd::Ended;
}

UpdateRunEnd run_update(const UpdateRunEnv& env) {
    if (auto end = update_run_until_retries(env)) return *end;
    return upkeep_retries(env);
}

void start_update_run(TaskPool& pool) {
    pool.submit([] {
        UpdateRunEnv env;
        env.data_folder = data_folder();
        env.pid = platform::current_pid();
        env.now = [] { return std::chrono::system_clock::now(); };
        env.wait = [](std::chrono::seconds s) { std::this_thread::sleep_for(s); };
        env.updater = configured_updater;
        env.app = current_app_location();
        env.running_version = app_version;
        env.upkeep_busy = [] { return copy_upkeep().busy; };
        // The new version starts with these same arguments, "--update" among them.
        const auto args = launch_arguments();
        env.restart = [app = env.app, args] { restart_app(app, args); };
        if (auto end = update_run_until_retries(env)) end_process(0);
        // Up to 12 hours of retries: a thread of its own, not a pool worker.
        std::thread([env] {
            set_thread_name("update-upkeep");
            upkeep_retries(env);
            end_process(0);
        }).detach();
    });
}

} // namespace norvane
