// The app's windows as declared: size, frame, stacking and the page each one shows.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace norvane::shell {

struct WindowConfig {
    std::string label;
    std::string page;
    std::string title;
    int width = 0;
    int height = 0;
    int min_width = 0; // 0: no minimum
    int min_height = 0;
    bool centred = false;
    bool resizable = true;
    bool transparent = false;
    bool always_on_top = false;
    bool in_taskbar = true;
    bool focus_when_shown = true;
    bool shadow = true;
    std::optional<unsigned> background_rgb; // 0xRRGGBB behind the page
    bool page_when_needed = false; // page loaded on first show or first event, not at start
};

// The main and the overlay window, as declared for the app.
const std::vector<WindowConfig>& window_configs();

} // namespace norvane::shell
