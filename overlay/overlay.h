// The Badlion overlay as the app owns it: the snapshot the overlay shows, and the producer
// running exactly while the `overlay` setting is on. The app's start makes one and hands it to
// the commands (overlay/overlay_control.h); a tool that only runs commands makes one it never
// starts, so it never follows a log nor asks a service.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "core/json.h"
#include "overlay/overlay_producer.h"
#include "overlay/overlay_state.h"

namespace norvane {

// Where the overlay reaches the app's windows; either may be empty.
struct OverlayView {
    // "overlay-rows" for the overlay page: a snapshot, or null when there is none. Called on
    // the publishing thread, one snapshot at a time, in the order they were stored.
    std::function<void(const Json&)> rows;
    // Hears true when the producer starts and false when it stops, on the thread that started
    // or stopped it.
    std::function<void(bool)> running;
};

class Overlay {
  public:
    explicit Overlay(OverlayView view = {},
                     OverlayServices services = configured_overlay_services());
    // Stops the producer (see stop()).
    ~Overlay();
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;

    // From now on the producer follows the setting: it runs while the `overlay` setting is on,
    // a game log is known and the desktop can tell the game's window and Tab.
    void start();
    // Starts or stops the producer after the setting or the chosen log changed; nothing before
    // start() or after stop().
    void settings_changed();
    // Stops the producer for good (app exit); waits for its threads.
    void stop();
    // True while the producer runs.
    bool running() const;

    // Replaces the snapshot whole, then sends it to the page; publishers go one at a time.
    void publish(std::optional<OverlaySnapshot> next);
    // A copy of the current snapshot; nullopt when there is none.
    std::optional<OverlaySnapshot> snapshot() const;

  private:
    struct Core;
    std::shared_ptr<Core> core_;
};

} // namespace norvane
