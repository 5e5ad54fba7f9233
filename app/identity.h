// Fixed identity of the application.
#pragma once

namespace norvane {
inline constexpr const char* product_name = "Norvane";
inline constexpr const char* app_version = "1.0.0";
// Keys the single-instance channel.
inline constexpr const char* app_identifier = "app.norvane.desktop";
} // namespace norvane
