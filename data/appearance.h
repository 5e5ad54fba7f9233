// The accent colour and tab scale in "appearance.json", shared with the mod.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"

namespace norvane {

class CommandTable;

// The preset names and "CUSTOM", in the order the pages list them.
inline constexpr std::array<std::string_view, 11> accent_names = {
    "AQUA", "BLUE", "PURPLE", "PINK", "RED", "ORANGE", "GOLD", "GREEN", "MINT", "WHITE", "CUSTOM"};

// The appearance record, always normalised once read.
struct Appearance {
    std::string accent = "AQUA";
    std::string custom = "#55FFFF";
    std::optional<uint32_t> tabScale; // absent until someone sets it
};

// True for "#" followed by six hexadecimal digits of either case.
bool is_custom_colour(std::string_view text);

// ASCII upper case.
std::string upper_ascii(std::string_view text);

// Clamps a tab scale to 50..150.
uint32_t clamp_tab_scale(uint32_t scale);

// The normalised record in a file's text; the defaults when it is not a valid record.
Appearance appearance_from_text(std::string_view text);

// Never fails: a missing or unreadable file gives the defaults, otherwise as above.
Appearance load_appearance(const std::filesystem::path& file);

// {"accent", "custom", "tabScale" when set}, in that order.
Json appearance_json(const Appearance& appearance);

// Compact atomic write; the error text on failure.
std::expected<void, std::string> save_appearance(const std::filesystem::path& file,
                                                 const Appearance& appearance);
std::expected<void, std::string> save_appearance(const FileLock& turn,
                                                 const std::filesystem::path& file,
                                                 const Appearance& appearance);

// get_accent: the normalised record of the data folder's file.
std::expected<Appearance, std::string> read_appearance();

// set_accent: "unknown colour" for a bad accent or custom colour; keeps the tab scale.
std::expected<void, std::string> set_accent(std::string_view accent, std::string_view custom);

// set_tab_scale: stores the clamped scale with the colours as read.
std::expected<void, std::string> set_tab_scale(uint32_t scale);

// get_accent, set_accent, set_tab_scale.
void register_appearance_commands(CommandTable& table);

} // namespace norvane
