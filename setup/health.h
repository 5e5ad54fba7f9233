// The health files the agent and the mod write into the data folder at each game start.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace norvane {

inline constexpr const char* health_lunar_file = "health-lunar.json";
inline constexpr const char* health_fabric_file = "health-fabric.json"; // the agent in OneClient
inline constexpr const char* health_forge_file = "health-forge.json";

// What a health file says; every member is optional in the file.
struct Health {
    std::string version;            // version of the jar that wrote it
    uint32_t starts = 0;            // starts of that version
    bool healthy = false;           // that version ran well at least once
    std::optional<std::string> jar; // SHA-256 of the jar that ran, when a string
};

// nullopt when the file cannot be read or is not a JSON object with members of these types.
std::optional<Health> read_health(const std::filesystem::path& file);

} // namespace norvane
