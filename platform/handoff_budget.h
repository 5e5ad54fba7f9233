// The retry budget a second start spends on handing over, the same on every system.
#pragma once

#include <chrono>
#include <functional>

namespace norvane::platform {

// Runs `attempt` up to `attempts` times, `pause` apart, until it returns true. The attempts
// share one budget of attempts x pause: an instance that takes the message but never confirms
// must not hold a start for a whole receive timeout per attempt. Each attempt gets the time
// left, kept within 1 ms and `cap`.
bool within_handoff_budget(int attempts, std::chrono::milliseconds pause,
                           std::chrono::milliseconds cap,
                           const std::function<bool(std::chrono::milliseconds left)>& attempt);

} // namespace norvane::platform
