/*
 * Waits for changes in the folder that holds a given file: a file name, size or last write
 * changing in that folder, not in its subfolders. The notification handle is created on the first
 * wait, and again after the folder breaks it. While no handle exists, each wait just sleeps for
 * the whole time and reports no change.
 */
#include "platform/files.h"

#include <thread>

#include <windows.h>

namespace norvane::platform {

FolderWatch::FolderWatch(const std::filesystem::path& file) : folder_(file.parent_path()) {}

FolderWatch::~FolderWatch() {
    if (handle_ != -1) ::FindCloseChangeNotification(reinterpret_cast<HANDLE>(handle_));
}

bool FolderWatch::wait(unsigned milliseconds) {
    if (handle_ == -1) {
        HANDLE h = ::FindFirstChangeNotificationW(
            folder_.c_str(), FALSE,
            FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
        if (h != INVALID_HANDLE_VALUE) handle_ = reinterpret_cast<intptr_t>(h);
    }
    if (handle_ == -1) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return false;
    }
    HANDLE h = reinterpret_cast<HANDLE>(handle_);
    // A timeout or a failed wait both count as no change.
    if (::WaitForSingleObject(h, milliseconds) != WAIT_OBJECT_0) return false;
    if (!::FindNextChangeNotification(h)) {
        // The folder is gone: set the notification up again later.
        ::FindCloseChangeNotification(h);
        handle_ = -1;
    }
    // The change just seen is reported even when the handle had to be dropped.
    return true;
}

} // namespace norvane::platform
