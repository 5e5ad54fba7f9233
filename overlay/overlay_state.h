// The overlay window's state: the latest snapshot of the Badlion game, behind one lock.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"

namespace norvane {

// One player of the current game as the overlay page draws it.
struct OverlayRow {
    std::string name;
    std::string status = "loading"; // "ok", "loading", "error" or "nick"
    int64_t star = 0;
    double fkdr = 0;
    double wlr = 0;
    std::optional<int64_t> winstreak; // unknown when the stats give none
    int64_t finals = 0;
    int64_t wins = 0;
    std::optional<std::string> rank;
    std::optional<std::string> cheater;
    bool me = false;
};

// Everything the overlay page shows at one moment.
struct OverlaySnapshot {
    std::vector<OverlayRow> rows;
    bool hiddenNames = false;
    bool logFound = false;
    bool notEnglish = false; // the game's chat looks like a lobby but is not in English
};

// The row's JSON, members in page order; a ratio that is not finite becomes null.
Json overlay_row_json(const OverlayRow& row);

// {"rows", "hiddenNames", "logFound"}, then "notEnglish" (true) when the chat is not in English.
Json overlay_snapshot_json(const OverlaySnapshot& snapshot);

// A snapshot slot that is only ever replaced whole. A holder that throws leaves it broken.
class OverlayState {
  public:
    // A copy of the snapshot; nullopt when empty or broken.
    std::optional<OverlaySnapshot> read() const;
    // Puts a whole new snapshot (or emptiness) in place; this also mends a broken state.
    void replace(std::optional<OverlaySnapshot> next);
    // True after a holder failed while holding the lock.
    bool broken() const;

  private:
    mutable std::mutex mutex_;
    mutable bool broken_ = false;
    std::optional<OverlaySnapshot> snapshot_;
};

} // namespace norvane
