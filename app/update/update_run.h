// The update run of a start with "--update": guarded by "update.lock", it installs a newer
// version and restarts into it, or keeps retrying the copy upkeep every 10 s for up to
// 12 hours, then ends the process.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/update/updater.h"

namespace norvane {

class TaskPool;

// Starts the update run as a task on the pool; the process ends (status 0) or restarts
// into the new version when it is done. Called once at start in update mode.
void start_update_run(TaskPool& pool);

// A lock younger than this means another run is active or has just ended.
inline constexpr std::chrono::seconds update_lock_window{60};
inline constexpr std::chrono::seconds upkeep_retry_every{10};
inline constexpr std::chrono::hours upkeep_retry_for{12};

// Everything the run touches, so tests can drive it without waiting or exiting.
struct UpdateRunEnv {
    std::optional<std::filesystem::path> data_folder;
    uint32_t pid = 0;
    std::function<std::chrono::system_clock::time_point()> now;
    std::function<void(std::chrono::seconds)> wait;
    std::function<std::expected<Updater, std::string>()> updater;
    AppLocation app;
    std::string running_version;
    // Runs the copy upkeep once; true when it reported busy.
    std::function<bool()> upkeep_busy;
    // Starts the installed version; in the app it never returns.
    std::function<void()> restart;
};

enum class UpdateRunEnd {
    Ended,    // the process ends with status 0
    Restarted // the new version was started
};

// Steps up to the install: an end, or nullopt when the upkeep retries come next.
std::optional<UpdateRunEnd> update_run_until_retries(const UpdateRunEnv& env);

// The upkeep retries, then the lock is deleted.
UpdateRunEnd upkeep_retries(const UpdateRunEnv& env);

// The whole run in the calling thread.
UpdateRunEnd run_update(const UpdateRunEnv& env);

} // namespace norvane
