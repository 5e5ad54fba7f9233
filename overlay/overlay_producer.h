// Fills the overlay: follows the game log into a lobby, looks the players' names and stats up
// in batches, and publishes a whole snapshot whenever what the player would see changes.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "overlay/overlay_state.h"

namespace norvane {

// Where the lookups go.
struct OverlayServices {
    std::string stats;  // the stats service (POST /v1/players, many UUIDs at once)
    std::string mojang; // the profile lookup (POST /profiles/minecraft, up to 10 names at once)
};

// The addresses this build was configured with.
OverlayServices configured_overlay_services();

struct OverlayTiming {
    std::chrono::milliseconds poll{250};        // log checks while nothing happens
    std::chrono::milliseconds retry{30'000};    // after a failure without Retry-After
    std::chrono::milliseconds reuse{300'000};   // stats fetched this long ago are not asked again
    std::chrono::milliseconds request_gap{500}; // at most one request per gap: 2 per second
    std::chrono::milliseconds timeout{8'000};   // per request
};

class OverlayProducer {
  public:
    using Publish = std::function<void(OverlaySnapshot)>;
    // Starts following `log` at once, on threads of its own.
    OverlayProducer(std::filesystem::path log, OverlayServices services, Publish publish,
                    OverlayTiming timing = {});
    // Stops: no read, request or publish starts after this returns (one already sent may
    // still be waited for, up to its time limit).
    ~OverlayProducer();
    OverlayProducer(const OverlayProducer&) = delete;
    OverlayProducer& operator=(const OverlayProducer&) = delete;

    struct Impl;

  private:
    std::shared_ptr<Impl> impl_;
};

} // namespace norvane
