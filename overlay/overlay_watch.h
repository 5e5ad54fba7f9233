// Shows the overlay over the game while Tab is held there, and hides it otherwise: watches the
// foreground window and the key on a thread of its own while the overlay producer runs.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <thread>

#include "platform/desktop_watch.h"

namespace norvane {

// The overlay's place over the game's window: top centre, as tall as its rows need.
platform::ScreenRect overlay_placement(const platform::ScreenRect& game, size_t rows);

class OverlayWatch {
  public:
    // `place` hears the overlay's place whenever it changes, nullopt to hide it; called on the
    // watch's thread. `rows` tells how many rows the overlay shows now.
    OverlayWatch(std::function<void(std::optional<platform::ScreenRect>)> place,
                 std::function<size_t()> rows);
    // Stops watching; the overlay is hidden.
    ~OverlayWatch();
    OverlayWatch(const OverlayWatch&) = delete;
    OverlayWatch& operator=(const OverlayWatch&) = delete;

  private:
    void run(std::stop_token stop);
    std::function<void(std::optional<platform::ScreenRect>)> place_;
    std::function<size_t()> rows_;
    std::jthread thread_;
};

} // namespace norvane
