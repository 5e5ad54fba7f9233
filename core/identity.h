// Fixed identity of the application.
#pragma once

#include "norvane/build_config.h"

namespace norvane {
inline constexpr const char* product_name = "Norvane";
inline constexpr const char* app_version = NORVANE_VERSION;
// The version's three numbers.
inline constexpr unsigned app_version_major = NORVANE_VERSION_MAJOR;
inline constexpr unsigned app_version_minor = NORVANE_VERSION_MINOR;
inline constexpr unsigned app_version_patch = NORVANE_VERSION_PATCH;
// Keys the single-instance channel.
inline constexpr const char* app_identifier = "app.norvane.desktop";
} // namespace norvane
