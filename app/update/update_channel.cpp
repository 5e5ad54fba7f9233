/*
 * Picks the update feed from the stored channel setting and builds the updater for it. It refuses
 * first when this process cannot swap the running app's folder.
 */
#include "app/update/update_channel.h"

#include "norvane/build_config.h"
#include "platform/app_install.h"

namespace norvane {

std::string update_channel(const AppSettings& settings) {
    return settings.channel == "beta" ? "beta" : "stable";
}

// Plain concatenation with no separator checks: origin "O" and channel "beta" give
// "O/update/beta/latest.json".
std::string feed_address(std::string_view origin, std::string_view channel) {
    return std::string(origin) + "/update/" + std::string(channel) + "/latest.json";
}

std::expected<Updater, std::string>
updater_for_current_channel(std::string_view origin, std::string_view public_key_base64) {
    // Reads the stored settings on each call, so a changed channel applies to the next updater.
    const std::string channel = update_channel(load_app_settings());
    return Updater::create(feed_address(origin, channel), public_key_base64);
}

std::expected<void, std::string>
check_app_folder_replaceable(const std::filesystem::path& app_folder) {
    if (!platform::can_replace_app_folder(app_folder))
        return std::unexpected(std::string(package_manager_updates));
    return {};
}

std::expected<Updater, std::string> configured_updater() {
    // A swap that cannot work would only fail after the download.
    if (auto replaceable = check_app_folder_replaceable(current_app_location().folder);
        !replaceable)
        return std::unexpected(replaceable.error());
    return updater_for_current_channel(config::update_url, config::update_pubkey);
}

} // namespace norvane
