// Closing a running client before a setup change: politely, then by force.
#pragma once

#include <chrono>
#include <expected>
#include <string>
#include <string_view>

namespace norvane {

inline constexpr const char* could_not_close =
    "could not close it: close it yourself, then try again";

// Asks every process of the target ("lunar", "oneclient", "forge") and its children to end,
// looks up to 30 times 200 ms apart, then ends what is left by force and looks once more
// after 800 ms. Succeeds when nothing of the target runs any more.
std::expected<void, std::string> close_client(std::string_view target);

} // namespace norvane
