#include "overlay/overlay_watch.h"

#include <algorithm>
#include <stop_token>

#include "core/crash.h"

namespace norvane {

namespace {

// The overlay page's panel: its frame, the headings, one line per row and room for the note.
constexpr int panel_frame = 34;
constexpr int heading_height = 24;
constexpr int row_height = 26;
constexpr int note_room = 56;
constexpr int max_width = 900;
constexpr int max_height = 520;
constexpr int top_gap = 8;

// Where the desktop must be polled: quick while the game is in front (Tab must show the overlay
// at once), slow otherwise.
constexpr auto game_tick = std::chrono::milliseconds(15);
constexpr auto idle_tick = std::chrono::milliseconds(150);
// While Tab is held, the overlay's rows, the game's window and its title may change without an
// event (a game window still being set up is not yet the game): looked at again this often.
constexpr auto held_tick = std::chrono::milliseconds(100);

bool same(const std::optional<platform::ScreenRect>& a,
          const std::optional<platform::ScreenRect>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->x == b->x && a->y == b->y && a->width == b->width && a->height == b->height);
}

} // namespace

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

OverlayWatch::OverlayWatch(std::function<void(std::optional<platform::ScreenRect>)> place,
                           std::function<size_t()> rows)
    : place_(std::move(place)), rows_(std::move(rows)),
      thread_([this](std::stop_token stop) { run(stop); }) {}

OverlayWatch::~OverlayWatch() {
    thread_.request_stop();
    thread_.join();
}

void OverlayWatch::run(std::stop_token stop) {
    set_thread_name("overlay-watch");
    auto watch = platform::DesktopWatch::open();
    if (!watch) return;
    std::stop_callback woken(stop, [&watch] { watch->wake(); });
    const bool told = watch->tells_changes();
    std::optional<platform::ScreenRect> shown;
    while (!stop.stop_requested()) {
        // A watch that tells changes is asked about the game only while Tab is held; a polled
        // one is asked about the foreground window every tick, as that sets the tick.
        const bool tab = told ? watch->tab_held() : false;
        const auto game = (!told || tab) ? watch->game_in_front() : std::nullopt;
        std::optional<platform::ScreenRect> wanted;
        if (game && (told || watch->tab_held())) wanted = overlay_placement(*game, rows_());
        if (!same(wanted, shown)) {
            shown = wanted;
            place_(shown);
        }
        if (told)
            watch->wait(tab ? std::optional(held_tick) : std::nullopt);
        else
            watch->wait(game ? game_tick : idle_tick);
    }
    if (shown) place_(std::nullopt);
}

} // namespace norvane
