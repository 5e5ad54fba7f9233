#include "overlay/overlay_state.h"

#include <cmath>
#include <exception>
#include <utility>

namespace norvane {

namespace {

Json finite_or_null(double value) {
    return std::isfinite(value) ? Json(value) : Json(nullptr);
}

template <typename T> Json value_or_null(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

// Marks the state broken when the scope is left by an exception, like a poisoned lock.
class BreakOnThrow {
  public:
    explicit BreakOnThrow(bool& broken) : broken_(broken) {}
    ~BreakOnThrow() {
        if (std::uncaught_exceptions() > exceptions_) broken_ = true;
    }
    BreakOnThrow(const BreakOnThrow&) = delete;
    BreakOnThrow& operator=(const BreakOnThrow&) = delete;

  private:
    bool& broken_;
    int exceptions_ = std::uncaught_exceptions();
};

} // namespace

Json overlay_row_json(const OverlayRow& row) {
    Json out = Json::object();
    out["name"] = row.name;
    out["status"] = row.status;
    out["star"] = row.star;
    out["fkdr"] = finite_or_null(row.fkdr);
    out["wlr"] = finite_or_null(row.wlr);
    out["winstreak"] = value_or_null(row.winstreak);
    out["finals"] = row.finals;
    out["wins"] = row.wins;
    out["rank"] = value_or_null(row.rank);
    out["cheater"] = value_or_null(row.cheater);
    out["me"] = row.me;
    return out;
}

Json overlay_snapshot_json(const OverlaySnapshot& snapshot) {
    Json rows = Json::array();
    for (const auto& row : snapshot.rows)
        rows.push_back(overlay_row_json(row));
    Json out = Json::object();
    out["rows"] = std::move(rows);
    out["hiddenNames"] = snapshot.hiddenNames;
    out["logFound"] = snapshot.logFound;
    // Only when it says something, so the usual snapshot keeps its three members.
    if (snapshot.notEnglish) out["notEnglish"] = true;
    return out;
}

std::optional<OverlaySnapshot> OverlayState::read() const {
    std::lock_guard lock(mutex_);
    if (broken_ || !snapshot_) return std::nullopt;
    BreakOnThrow guard(broken_);
    return snapshot_;
}

void OverlayState::replace(std::optional<OverlaySnapshot> next) {
    std::optional<OverlaySnapshot> old;
    {
        std::lock_guard lock(mutex_);
        old = std::exchange(snapshot_, std::move(next));
        // A whole new snapshot holds nothing of the failed holder's half-work.
        broken_ = false;
    }
    // The old rows are freed here, outside the lock.
}

bool OverlayState::broken() const {
    std::lock_guard lock(mutex_);
    return broken_;
}

} // namespace norvane
