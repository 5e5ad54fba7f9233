/*
 * Holds one process-wide flag; the release store pairs with the acquire load across threads.
 */
#include "core/update_mode.h"

#include <atomic>

namespace norvane {

namespace {
std::atomic<bool> flag{false};
} // namespace

bool update_mode() {
    return flag.load(std::memory_order_acquire);
}

void set_update_mode(bool on) {
    flag.store(on, std::memory_order_release);
}

} // namespace norvane
