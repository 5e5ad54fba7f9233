#include "platform/app_install.h"

namespace norvane::platform {

// The installer replaces the app folder and asks for whatever rights it needs.
bool can_replace_app_folder(const std::filesystem::path&) {
    return true;
}

// The installer runs after this process exits and starts the app with its arguments.
bool install_restarts_app() {
    return true;
}

} // namespace norvane::platform
