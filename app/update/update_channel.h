// The update channel from the app settings and the updater for its feed.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "data/app_settings.h"
#include "app/update/updater.h"

namespace norvane {

// "beta" exactly selects beta; anything else, stable.
std::string update_channel(const AppSettings& settings);

// origin + "/update/" + channel + "/latest.json".
std::string feed_address(std::string_view origin, std::string_view channel);

// An updater for the stored channel's feed at `origin`, checked with `public_key_base64`.
std::expected<Updater, std::string> updater_for_current_channel(std::string_view origin,
                                                                std::string_view public_key_base64);

// The same with the addresses and key this build was made with.
std::expected<Updater, std::string> configured_updater();

} // namespace norvane
