// The player's profile (name lookup, stats, face) and the name the mod last saw.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"

namespace norvane {

class CommandTable;

// Failure sentence of my_profile.
inline constexpr const char* not_a_name = "not a Minecraft name";

// Faces this large or larger are not embedded.
inline constexpr std::size_t max_face_bytes = 199'999;

// Where the four requests of a lookup go.
struct ProfileOrigins {
    std::string stats;  // stats service
    std::string mojang; // profile lookup
    std::string avatar; // face images
};

// The configured addresses of the build.
ProfileOrigins configured_profile_origins();

// The profile record {name, hypixel, ranked, noAccount, head, unanswered}, or "not a Minecraft
// name". `unanswered` lists the parts ("name", "hypixel", "ranked") whose service gave no answer,
// so their null means "not known" rather than "none".
std::expected<Json, std::string> look_up_profile(std::string_view name,
                                                 const ProfileOrigins& origins);

// The valid `name` of "me.json" in the data folder, else nullopt.
std::optional<std::string> my_name();

// Standard Base64 with padding and no line breaks.
std::string base64_encode(std::string_view bytes);

// my_profile (async) and my_name.
void register_profile_commands(CommandTable& table);

} // namespace norvane
