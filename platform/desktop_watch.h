// Which window is in front, whether the game is that window, and whether Tab is held: what the
// overlay needs to show itself over the game. One watch per thread.
#pragma once

#include <chrono>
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

// The game's process: an executable named java or javaw, in any folder and any case, with or
// without ".exe" (a browser tab or a folder titled "Minecraft" is not the game).
bool is_game_process(std::string_view executable);

// The game's window: a game title on a window of the game's process.
bool is_game_window(std::string_view title, std::string_view executable);

// False where the session gives no global key state or foreground window (Wayland).
bool desktop_watch_supported();

class DesktopWatch {
  public:
    // A watch on this session's desktop; nullptr when there is none to watch.
    static std::unique_ptr<DesktopWatch> open();
    virtual ~DesktopWatch() = default;
    // The foreground window's rectangle when it is the game's, else nullopt.
    virtual std::optional<ScreenRect> game_in_front() = 0;
    // True while the Tab key is down and Alt is not (Alt+Tab over the game switches windows).
    virtual bool tab_held() = 0;
    // True when wait() returns whenever tab_held() or the foreground window may have changed (as
    // they change, or at a short tick of the watch's own while the game's process is in front
    // where keys come as no event), so the caller need not ask again until then; false where the
    // desktop tells nothing and the caller must poll.
    virtual bool tells_changes() const = 0;
    // Blocks until something tells_changes() follows may have changed, `limit` has passed (none:
    // no limit) or wake() is called. On the thread that opened the watch.
    virtual void wait(std::optional<std::chrono::milliseconds> limit) = 0;
    // Ends a wait() at once; callable from any thread.
    virtual void wake() = 0;
};

} // namespace norvane::platform
