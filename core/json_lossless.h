// JSON that other programs own, read and written back without changing any number's text.
// Numbers with a fraction or exponent, and integers too large for 64 bits, would otherwise be
// rounded through a double; here they keep the exact text they were read with.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"

namespace norvane {

// Parses leniently (a repeated member keeps its first place and last value); nullopt and the
// parser's message on invalid text.
struct LosslessParse {
    std::optional<Json> value;
    std::string error;
};
LosslessParse parse_json_lossless(std::string_view text);

// dump_pretty with every number read by parse_json_lossless written back as it was read.
std::string dump_pretty_lossless(const Json& value);

} // namespace norvane
