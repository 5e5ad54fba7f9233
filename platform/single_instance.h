// One running instance per user: a second start hands its arguments to the first and leaves.
#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace norvane::platform {

// What a second start passes to the running instance.
struct Handoff {
    std::vector<std::string> args; // the whole argument list, program first
    std::string cwd;               // the second start's working folder
};

// Called on the channel's own thread for every handoff received.
using HandoffHandler = std::function<void(Handoff)>;

// The running instance's end of the channel; receiving stops when it is destroyed.
class InstanceChannel {
  public:
    virtual ~InstanceChannel() = default;
};

// Either this process now owns the channel, or another instance of the same user runs.
struct InstanceClaim {
    std::unique_ptr<InstanceChannel> channel; // null when another instance runs
};

// The user's private folder of the channel (created with mode 0700, owner checked).
std::expected<std::filesystem::path, std::string> instance_folder(std::string_view app_id);

// Tries to become the running instance; `on_handoff` then receives later starts.
std::expected<InstanceClaim, std::string> claim_instance(std::string_view app_id,
                                                         HandoffHandler on_handoff);

// Sends the handoff to the running instance: `attempts` tries, `pause` apart.
// True once the running instance has confirmed receipt.
bool hand_over(std::string_view app_id, const Handoff& handoff, int attempts = 40,
               std::chrono::milliseconds pause = std::chrono::milliseconds(25));

// Encoding on the wire: NUL-terminated fields, the working folder first.
std::string encode_handoff(const Handoff& handoff);
// Nullopt-like failure for a message that is not a complete handoff.
std::expected<Handoff, std::string> decode_handoff(std::string_view bytes);

} // namespace norvane::platform
