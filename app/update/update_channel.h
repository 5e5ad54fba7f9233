// The update channel from the app settings and the updater for its feed.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/update/updater.h"
#include "data/app_settings.h"

namespace norvane {

// "beta" exactly selects beta; anything else, stable.
std::string update_channel(const AppSettings& settings);

// origin + "/update/" + channel + "/latest.json".
std::string feed_address(std::string_view origin, std::string_view channel);

// An updater for the stored channel's feed at `origin`, checked with `public_key_base64`.
std::expected<Updater, std::string> updater_for_current_channel(std::string_view origin,
                                                                std::string_view public_key_base64);

// Answered instead of an updater when the app folder is not the user's to replace.
inline constexpr const char* package_manager_updates =
    "this copy of Norvane is installed for all users: updates come from the system's package "
    "manager";

// Fails with `package_manager_updates` when this process cannot swap `app_folder`.
std::expected<void, std::string>
check_app_folder_replaceable(const std::filesystem::path& app_folder);

// The updater for the stored channel with the addresses and key this build was made with,
// once the running app's folder is known to be replaceable.
std::expected<Updater, std::string> configured_updater();

} // namespace norvane
