/*
 * Watches the desktop on a thread of its own and tells a callback where the overlay page should
 * sit, or nullopt to take it away. The loop polls the desktop watch: only while the game is in
 * front and Tab is held does it ask `rows_` for the row count and work out a rectangle with
 * `overlay_placement`. It calls `place_` only when that wish differs from the last one reported,
 * and it reports nullopt on the way out if something is still shown. Both callbacks run on the
 * watch thread, never on the caller's. If `DesktopWatch::open` fails, the thread ends at once and
 * nothing is ever placed.
 */
#include "app/shell/overlay_watch.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "core/crash.h"

namespace norvane::shell {

namespace {

// The overlay page's panel: its frame, the headings, one line per row and room for the note.
constexpr int panel_frame = 34;
constexpr int heading_height = 24;
constexpr int row_height = 26;
constexpr int note_room = 56;
// Caps on the panel's size; the game window's own size may lower them further.
constexpr int max_width = 900;
constexpr int max_height = 520;
constexpr int top_gap = 8;

// Quick while the game is in front (Tab must show the overlay at once), slow otherwise.
constexpr auto game_tick = std::chrono::milliseconds(15);
constexpr auto idle_tick = std::chrono::milliseconds(150);

// Two nullopts count as equal; two rectangles are equal only when all four fields match.
bool same(const std::optional<platform::ScreenRect>& a,
          const std::optional<platform::ScreenRect>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->x == b->x && a->y == b->y && a->width == b->width && a->height == b->height);
}

} // namespace

// Worked example: 5 rows wants 34 + 24 + 5 × 26 + 56 = 244 pixels. On a 1920 × 1080 game at (0, 0)
// that gives width 900, height min(520, 244, 1072) = 244, x (1920 − 900) / 2 = 510 and y 8. Rows
// are capped at 64 before multiplying, and the max(1, …) keeps both sides at least 1 on a tiny or
// zero-sized game.
platform::ScreenRect overlay_placement(const platform::ScreenRect& game, size_t rows) {
    const int wanted = panel_frame + heading_height +
                       row_height * static_cast<int>(std::min<size_t>(rows, 64)) + note_room;
    platform::ScreenRect at;
    at.width = std::max(1, std::min(max_width, game.width));
    at.height = std::max(1, std::min({max_height, wanted, std::max(1, game.height - top_gap)}));
    at.x = game.x + (game.width - at.width) / 2;
    at.y = game.y + top_gap;
    return at;
}

// The thread starts as soon as the object is built, so `place_` may be called before the
// constructor's caller goes on.
OverlayWatch::OverlayWatch(std::function<void(std::optional<platform::ScreenRect>)> place,
                           std::function<size_t()> rows)
    : place_(std::move(place)), rows_(std::move(rows)),
      thread_([this](std::stop_token stop) { run(stop); }) {}

// The stop request also cuts short the wait in `run`; joining here makes the final
// `place_(nullopt)` happen before the callbacks are destroyed.
OverlayWatch::~OverlayWatch() {
    thread_.request_stop();
    thread_.join();
}

void OverlayWatch::run(std::stop_token stop) {
    set_thread_name("overlay-watch");
    auto watch = platform::DesktopWatch::open();
    if (!watch) return;
    std::optional<platform::ScreenRect> shown;
    std::mutex m;
    // Never notified: with a predicate that is always false, the wait ends only on timeout or on a
    // stop request. The local mutex exists only because `wait_for` needs one.
    std::condition_variable_any tick;
    while (!stop.stop_requested()) {
        const auto game = watch->game_in_front();
        std::optional<platform::ScreenRect> wanted;
        // `rows_` is asked only while a placement is wanted, not on every tick.
        if (game && watch->tab_held()) wanted = overlay_placement(*game, rows_());
        if (!same(wanted, shown)) {
            shown = wanted;
            place_(shown);
        }
        std::unique_lock lock(m);
        tick.wait_for(lock, stop, game ? game_tick : idle_tick, [] { return false; });
    }
    // A stop while the overlay is up still takes it away.
    if (shown) place_(std::nullopt);
}

} // namespace norvane::shell
