/*
 * Keeps the accent record shared with the mod: reading normalises it, and the setters validate it
 * and rewrite it. appearance_from_text treats any size, parse or type problem as the default
 * record, while an unknown accent or a malformed colour falls back member by member. Both setters
 * take the file's write turn before loading, so the member they leave alone is re-read under the
 * turn and kept. Records are written compact and atomically.
 */
#include "data/appearance.h"

#include <algorithm>
#include <limits>

#include "core/command_table.h"
#include "core/data_folder.h"

namespace norvane {

namespace {

constexpr const char* appearance_file_name = "appearance.json";
constexpr size_t max_record_bytes = 1 << 20;

// Expects the name already upper-cased, so "custom" only matches after upper_ascii.
bool is_accent_name(std::string_view upper) {
    return std::ranges::find(accent_names, upper) != accent_names.end();
}

std::expected<std::filesystem::path, std::string> appearance_file() {
    return required_data_file(appearance_file_name);
}

} // namespace

bool is_custom_colour(std::string_view text) {
    // Exactly seven bytes: "#55ffff" passes, while "#5ff" and "55FFFF" fail.
    if (text.size() != 7 || text[0] != '#') return false;
    return std::all_of(text.begin() + 1, text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

std::string upper_ascii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

uint32_t clamp_tab_scale(uint32_t scale) {
    // For example, 30 becomes 50 and 200 becomes 150.
    return std::clamp<uint32_t>(scale, 50, 150);
}

Appearance appearance_from_text(std::string_view text) {
    // A record we write is a few dozen bytes; a huge file would freeze the window while parsing.
    if (text.size() > max_record_bytes) return {};
    auto doc = parse_json_strict(text);
    if (!doc || !doc->is_object()) return {};
    std::string accent;
    std::string custom;
    std::optional<uint32_t> scale;
    if (auto it = doc->find("accent"); it != doc->end()) {
        if (!it->is_string()) return {};
        accent = it->get<std::string>();
    }
    if (auto it = doc->find("custom"); it != doc->end()) {
        if (!it->is_string()) return {};
        custom = it->get<std::string>();
    }
    // A null tabScale counts as absent, the same as a missing member.
    if (auto it = doc->find("tabScale"); it != doc->end() && !it->is_null()) {
        // Only a whole number that fits 32 unsigned bits is a tab scale.
        if (!it->is_number_unsigned() || it->get<uint64_t>() > std::numeric_limits<uint32_t>::max())
            return {};
        // An in-range 200 is read back as 150.
        scale = clamp_tab_scale(static_cast<uint32_t>(it->get<uint64_t>()));
    }
    Appearance read;
    accent = upper_ascii(accent);
    // Normalising works member by member: "blue" reads as "BLUE", an unknown name as "AQUA", and
    // "#55ffff" as "#55FFFF".
    read.accent = is_accent_name(accent) ? accent : "AQUA";
    read.custom = is_custom_colour(custom) ? upper_ascii(custom) : "#55FFFF";
    read.tabScale = scale;
    return read;
}

Appearance load_appearance(const std::filesystem::path& file) {
    auto text = read_file(file, small_file_limit);
    // A missing file and an oversized or invalid one both give the defaults.
    return text ? appearance_from_text(*text) : Appearance{};
}

Json appearance_json(const Appearance& appearance) {
    Json doc = Json::object();
    doc["accent"] = appearance.accent;
    doc["custom"] = appearance.custom;
    // Without a scale the member is left out rather than written as null.
    if (appearance.tabScale) doc["tabScale"] = *appearance.tabScale;
    return doc;
}

std::expected<void, std::string> save_appearance(const std::filesystem::path& file,
                                                 const Appearance& appearance) {
    auto turn = take_write_turn(file);
    return save_appearance(turn, file, appearance);
}

std::expected<void, std::string> save_appearance(const FileLock& turn,
                                                 const std::filesystem::path& file,
                                                 const Appearance& appearance) {
    // The mod reads this file compact, unlike the other JSON files we write.
    return write_file_atomic(turn, file, dump_compact(appearance_json(appearance)),
                             json_temp_path(file));
}

std::expected<Appearance, std::string> read_appearance() {
    auto file = appearance_file();
    // The error is required_data_file's text, passed on unchanged.
    if (!file) return std::unexpected(file.error());
    return load_appearance(*file);
}

std::expected<void, std::string> set_accent(std::string_view accent, std::string_view custom) {
    auto file = appearance_file();
    if (!file) return std::unexpected(file.error());
    // Upper-casing first lets "gold" or "custom" match a preset.
    const std::string upper = upper_ascii(accent);
    // The custom colour is checked even for a preset: the mod stores both.
    if (!is_accent_name(upper) || !is_custom_colour(custom))
        return std::unexpected("unknown colour");
    Appearance next;
    next.accent = upper;
    next.custom = upper_ascii(custom);
    // The turn is taken after validation, so a rejected colour never waits for it; the scale is
    // then read under the turn.
    auto turn = take_write_turn(*file);
    next.tabScale = load_appearance(*file).tabScale;
    return save_appearance(turn, *file, next);
}

std::expected<void, std::string> set_tab_scale(uint32_t scale) {
    auto file = appearance_file();
    if (!file) return std::unexpected(file.error());
    auto turn = take_write_turn(*file);
    // The colours come back normalised, so the colours of a hand-edited file are rewritten in
    // normal form.
    Appearance next = load_appearance(*file);
    next.tabScale = clamp_tab_scale(scale);
    return save_appearance(turn, *file, next);
}

void register_appearance_commands(CommandTable& table) {
    table.add(sync_command("get_accent", {}, [](const Args&) -> CommandResult {
        auto appearance = read_appearance();
        if (!appearance) return std::unexpected(appearance.error());
        // Returns the normalised record as JSON, not the file's text.
        return appearance_json(*appearance);
    }));
    table.add(sync_command("set_accent", {{"accent", ArgType::String}, {"custom", ArgType::String}},
                           [](const Args& a) -> CommandResult {
                               return null_or_failure(set_accent(a.str("accent"), a.str("custom")));
                           }));
    table.add(sync_command("set_tab_scale", {{"scale", ArgType::U32}},
                           [](const Args& a) -> CommandResult {
                               // The U32 argument type supplies a 32-bit value, which
                               // set_tab_scale then clamps.
                               return null_or_failure(set_tab_scale(a.u32("scale")));
                           }));
}

} // namespace norvane
