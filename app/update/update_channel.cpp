#include "app/update/update_channel.h"

#include "norvane/build_config.h"

namespace norvane {

std::string update_channel(const AppSettings& settings) {
    return settings.channel == "beta" ? "beta" : "stable";
}

std::string feed_address(std::string_view origin, std::string_view channel) {
    return std::string(origin) + "/update/" + std::string(channel) + "/latest.json";
}

std::expected<Updater, std::string>
updater_for_current_channel(std::string_view origin, std::string_view public_key_base64) {
    const std::string channel = update_channel(load_app_settings());
    return Updater::create(feed_address(origin, channel), public_key_base64);
}

std::expected<Updater, std::string> configured_updater() {
    return updater_for_current_channel(config::update_url, config::update_pubkey);
}

} // namespace norvane
