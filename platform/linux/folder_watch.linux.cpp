/*
 * Waits for changes in the folder that holds a file, using inotify. The constructor only opens the
 * inotify descriptor. wait adds the watch on the folder lazily, so a folder that appears later is
 * picked up, and while that fails it just sleeps for the given time. Each wait drains every queued
 * event and reports whether any arrived. When the folder is removed or moved, its watch is dropped
 * and added again on a later wait.
 */
#include "platform/files.h"

#include <cerrno>
#include <thread>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace norvane::platform {

namespace {

constexpr uint32_t changes =
    IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM | IN_ATTRIB;

} // namespace

FolderWatch::FolderWatch(const std::filesystem::path& file) : folder_(file.parent_path()) {
    handle_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
}

FolderWatch::~FolderWatch() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

bool FolderWatch::wait(unsigned milliseconds) {
    if (handle_ >= 0 && watch_ < 0)
        watch_ = ::inotify_add_watch(static_cast<int>(handle_), folder_.c_str(), changes);
    if (handle_ < 0 || watch_ < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return false;
    }
    pollfd p{static_cast<int>(handle_), POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(milliseconds));
    // A timeout or a poll() error reports no change.
    if (ready <= 0) return false;
    alignas(inotify_event) char buffer[4096];
    bool gone = false;
    for (ssize_t n; (n = ::read(static_cast<int>(handle_), buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // The folder itself went away: watch it again once it is back.
            if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) gone = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    if (gone) {
        ::inotify_rm_watch(static_cast<int>(handle_), static_cast<int>(watch_));
        watch_ = -1;
    }
    return true;
}

} // namespace norvane::platform
