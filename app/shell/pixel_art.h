// The app's marks are pixel art: SVG files of filled rectangles on a whole-number grid. Reading
// them directly lets the shell draw its icon without an SVG renderer at start.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace norvane::shell {

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 1;
    int height = 1;
    std::uint32_t rgb = 0; // 0xRRGGBB
};

struct PixelArt {
    int width = 0; // the viewBox's size, in grid cells
    int height = 0;
    std::vector<PixelRect> rects;
};

// The grid and rectangles of an SVG whose viewBox is "0 0 W H" and whose shapes are <rect>
// elements with whole-number x, y, width, height and a "#rrggbb" fill. Nullopt for anything
// else, so a changed file is noticed rather than drawn wrong.
std::optional<PixelArt> read_pixel_art(std::string_view svg);

} // namespace norvane::shell
