// The handoff's bytes on the wire, the same on every system.
#include "platform/handoff_budget.h"
#include "platform/single_instance.h"

#include <algorithm>
#include <thread>

namespace norvane::platform {

std::string encode_handoff(const Handoff& handoff) {
    std::string bytes;
    // The working folder goes first and every field ends in a NUL, so an empty argument still
    // counts as a field.
    bytes.append(handoff.cwd).push_back('\0');
    for (const auto& arg : handoff.args)
        bytes.append(arg).push_back('\0');
    return bytes;
}

std::expected<Handoff, std::string> decode_handoff(std::string_view bytes) {
    // The trailing NUL makes every find below succeed, so end is never npos; bytes cut short are
    // refused whole.
    if (bytes.empty() || bytes.back() != '\0') return std::unexpected("incomplete handoff");
    Handoff handoff;
    bool first = true;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\0');
        std::string field(bytes.substr(0, end));
        if (first)
            handoff.cwd = std::move(field);
        else
            handoff.args.push_back(std::move(field));
        first = false;
        bytes.remove_prefix(end + 1);
    }
    return handoff;
}

bool within_handoff_budget(int attempts, std::chrono::milliseconds pause,
                           std::chrono::milliseconds cap,
                           const std::function<bool(std::chrono::milliseconds left)>& attempt) {
    using clock = std::chrono::steady_clock;
    // The deadline is fixed once: with 3 attempts and a 100 ms pause it lies 300 ms ahead, and no
    // attempt is made whose pause would reach it.
    const auto deadline = clock::now() + pause * attempts;
    for (int i = 0; i < attempts; ++i) {
        if (i > 0) {
            if (clock::now() + pause >= deadline) break;
            std::this_thread::sleep_for(pause);
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
        // Each attempt hears the time left, held to at least 1 ms and at most cap.
        if (attempt(std::clamp(left, std::chrono::milliseconds(1), cap))) return true;
    }
    return false;
}

} // namespace norvane::platform
