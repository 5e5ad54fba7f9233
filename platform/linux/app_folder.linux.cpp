#include <unistd.h>

#include "platform/app_install.h"

namespace norvane::platform {

bool can_replace_app_folder(const std::filesystem::path& app_folder) {
    // access() also answers no on a read-only file system, where root cannot swap either.
    auto writable = [](const std::filesystem::path& folder) {
        return ::access(folder.c_str(), W_OK | X_OK) == 0;
    };
    return writable(app_folder) && writable(app_folder.parent_path());
}

bool install_restarts_app() {
    return false;
}

} // namespace norvane::platform
