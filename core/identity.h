// Fixed identity of the application.
#pragma once

#include "norvane/build_config.h"

namespace norvane {
inline constexpr const char* product_name = "Norvane";
inline constexpr const char* app_version = NORVANE_VERSION;
// Keys the single-instance channel.
inline constexpr const char* app_identifier = "app.norvane.desktop";
} // namespace norvane
