/*
 * Parses the narrow SVG form the marks use. It walks the text from each '<' to the next '>' and
 * reads the viewBox from the svg tag, then each rect's whole-number position and size and its
 * "#rrggbb" fill. Closing tags and an XML declaration are skipped; any other tag, bad number or
 * out-of-grid rectangle rejects the whole file.
 */
#include "app/shell/pixel_art.h"

#include <charconv>
#include <string>

namespace norvane::shell {

namespace {

// The value of attribute `name` inside one tag's text (without its angle brackets).
std::optional<std::string_view> attribute(std::string_view tag, std::string_view name) {
    // The leading space keeps a search for x=" from matching the tail of another attribute name
    // such as max=".
    std::string key(1, ' ');
    key.append(name).append("=\"");
    const size_t at = tag.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    const size_t start = at + key.size();
    const size_t end = tag.find('"', start);
    if (end == std::string_view::npos) return std::nullopt;
    return tag.substr(start, end - start);
}

// The whole text must be the number, so "12px" and "" fail. A sign is accepted here and left for
// the callers' range checks.
std::optional<int> whole(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<int> whole_attribute(std::string_view tag, std::string_view name) {
    const auto text = attribute(tag, name);
    return text ? whole(*text) : std::nullopt;
}

// Exactly '#' plus six hex digits in either case; the short "#fff" form is refused by its length.
std::optional<std::uint32_t> colour(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data() + 1, text.data() + 7, value, 16);
    if (ec != std::errc() || end != text.data() + 7) return std::nullopt;
    return value;
}

// "0 0 W H" with positive whole W and H.
bool read_view_box(std::string_view text, PixelArt& art) {
    // "0 0 16 16" gives a 16 × 16 grid. "0 0 16" fails for want of a second space, and "0 0 16
    // 16" fails because " 16" is not a whole number.
    if (!text.starts_with("0 0 ")) return false;
    text.remove_prefix(4);
    const size_t space = text.find(' ');
    if (space == std::string_view::npos) return false;
    const auto w = whole(text.substr(0, space));
    const auto h = whole(text.substr(space + 1));
    if (!w || !h || *w <= 0 || *h <= 0) return false;
    art.width = *w;
    art.height = *h;
    return true;
}

} // namespace

std::optional<PixelArt> read_pixel_art(std::string_view svg) {
    PixelArt art;
    bool seen_svg = false;
    for (size_t at = svg.find('<'); at != std::string_view::npos; at = svg.find('<', at + 1)) {
        const size_t end = svg.find('>', at);
        if (end == std::string_view::npos) return std::nullopt;
        std::string_view tag = svg.substr(at + 1, end - at - 1);
        // Self-closing tags lose their '/' so that their attributes read like any other tag's.
        if (tag.ends_with('/')) tag.remove_suffix(1);
        if (tag.starts_with("svg ")) {
            const auto box = attribute(tag, "viewBox");
            if (!box || !read_view_box(*box, art)) return std::nullopt;
            seen_svg = true;
        } else if (tag.starts_with("rect ")) {
            // A rect before the svg tag has no grid to be checked against, so it is refused.
            if (!seen_svg) return std::nullopt;
            const auto x = whole_attribute(tag, "x");
            const auto y = whole_attribute(tag, "y");
            const auto w = whole_attribute(tag, "width");
            const auto h = whole_attribute(tag, "height");
            const auto fill = attribute(tag, "fill");
            const auto rgb = fill ? colour(*fill) : std::nullopt;
            if (!x || !y || !w || !h || !rgb) return std::nullopt;
            // Each rectangle must lie inside the grid: on a 16-wide grid, x 14 with width 3
            // reaches 17 and is refused.
            if (*x < 0 || *y < 0 || *w <= 0 || *h <= 0 || *x + *w > art.width ||
                *y + *h > art.height)
                return std::nullopt;
            art.rects.push_back({*x, *y, *w, *h, *rgb});
        } else if (tag != "/svg" && tag != "/rect" && !tag.starts_with("?xml")) {
            // Paths, groups or transforms would need a real renderer.
            return std::nullopt;
        }
    }
    // Needs an svg tag and at least one rectangle.
    if (!seen_svg || art.rects.empty()) return std::nullopt;
    return art;
}

} // namespace norvane::shell
