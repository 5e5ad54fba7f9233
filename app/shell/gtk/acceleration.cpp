// Whether WebKit composites on the GPU. With a GPU it keeps animations and the overlay smooth;
// without one (Xvfb, a virtual machine without 3D) WebKit composites through software GL, which
// costs start time and memory and draws nothing better.
#include <filesystem>

#include <unistd.h>

#include "app/shell/gtk/gtk_backend.h"
#include "platform/platform.h"

namespace norvane::shell::gtk {

namespace {

// A DRM render node this user may open: what Mesa needs to draw on a GPU.
bool has_render_node() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().starts_with("renderD") &&
            ::access(entry.path().c_str(), R_OK | W_OK) == 0)
            return true;
    return false;
}

} // namespace

bool software_rendering() {
    const auto forced = platform::env("LIBGL_ALWAYS_SOFTWARE");
    return (forced && *forced != "0") || !has_render_node();
}

} // namespace norvane::shell::gtk
