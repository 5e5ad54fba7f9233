// The handoff's bytes on the wire, the same on every system.
#include "platform/single_instance.h"

namespace norvane::platform {

std::string encode_handoff(const Handoff& handoff) {
    std::string bytes;
    bytes.append(handoff.cwd).push_back('\0');
    for (const auto& arg : handoff.args)
        bytes.append(arg).push_back('\0');
    return bytes;
}

std::expected<Handoff, std::string> decode_handoff(std::string_view bytes) {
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

} // namespace norvane::platform
