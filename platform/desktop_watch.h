// Which window is in front, whether the game is that window, and whether Tab is held: what the
// overlay needs to show itself over the game. One watch per thread.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

namespace norvane::platform {

// A window's place on the screen, in physical pixels.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// A Minecraft window's title: "Minecraft" or "Badlion" in it, in any case.
bool is_game_window_title(std::string_view title);

// False where the session gives no global key state or foreground window (Wayland).
bool desktop_watch_supported();

class DesktopWatch {
  public:
    // A watch on this session's desktop; nullptr when there is none to watch.
    static std::unique_ptr<DesktopWatch> open();
    virtual ~DesktopWatch() = default;
    // The foreground window's rectangle when it is the game's, else nullopt.
    virtual std::optional<ScreenRect> game_in_front() = 0;
    // True while the Tab key is down.
    virtual bool tab_held() = 0;
};

} // namespace norvane::platform
