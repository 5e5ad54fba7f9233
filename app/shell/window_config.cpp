/*
 * Declares the app's main and overlay windows in one list that is built on the first call and
 * returned by reference, so every caller reads the same entries.
 */
#include "app/shell/window_config.h"

namespace norvane::shell {

const std::vector<WindowConfig>& window_configs() {
    // This is a function-local static, so it is initialised once, thread-safely, on the first
    // call. The overlay leaves min_width and min_height at 0, which the header reads as no
    // minimum, and sets no background colour.
    static const std::vector<WindowConfig> configs = {
        {.label = "main",
         .page = "index.html",
         .title = "Norvane",
         .width = 820,
         .height = 720,
         .min_width = 640,
         .min_height = 600,
         .centred = true,
         .resizable = true,
         .transparent = false,
         .always_on_top = false,
         .in_taskbar = true,
         .focus_when_shown = true,
         .shadow = true,
         .background_rgb = 0x0f0f12},
        {.label = "overlay",
         .page = "overlay.html",
         .title = "Norvane overlay",
         .width = 900,
         .height = 520,
         .centred = false,
         .resizable = false,
         .transparent = true,
         .always_on_top = true,
         .in_taskbar = false,
         .focus_when_shown = false,
         .shadow = false,
         .background_rgb = std::nullopt,
         // Usually never shown: its page costs start time and memory only once it is wanted.
         .page_when_needed = true},
    };
    return configs;
}

} // namespace norvane::shell
