/*
 * Checks that read_pixel_art turns an SVG made only of whole-cell rectangles into a grid size and
 * a list of rectangles with packed colours, and returns nothing for anything else. The first test
 * reads the mark served by builtin_file, the second a small hand-written SVG, and the third walks
 * a table of inputs that must each be refused.
 */
#include "app/shell/pixel_art.h"

#include <string>

#include <gtest/gtest.h>

#include "app/shell/pages.h"

namespace norvane::shell {
namespace {

TEST(PixelArt, TheShippedMarkIsReadCellForCell) {
    const auto svg = builtin_file("/mark.svg");
    ASSERT_TRUE(svg.has_value());
    const auto art = read_pixel_art(*svg);
    ASSERT_TRUE(art.has_value());
    EXPECT_EQ(art->width, 13);
    EXPECT_EQ(art->height, 15);
    // One rectangle per <rect>, each inside the grid.
    size_t tags = 0;
    // Counts "<rect " tags by searching again from one past each hit, so every tag in the file has
    // to produce exactly one parsed rectangle.
    for (size_t at = svg->find("<rect "); at != std::string_view::npos;
         at = svg->find("<rect ", at + 1))
        ++tags;
    EXPECT_EQ(art->rects.size(), tags);
    ASSERT_FALSE(art->rects.empty());
    const PixelRect& first = art->rects.front();
    EXPECT_EQ(first.x, 12);
    EXPECT_EQ(first.y, 1);
    // Colours are packed as 0xRRGGBB in an unsigned integer, so the expected value is written as a
    // hex literal.
    EXPECT_EQ(first.rgb, 0x0d5f69u);
}

TEST(PixelArt, RectanglesKeepTheirSizeAndColour) {
    // One rectangle closes itself and the other uses an explicit </rect>, so both tag forms are
    // covered; viewBox "0 0 4 3" gives the 4 by 3 grid.
    const auto art = read_pixel_art(
        R"(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 3">)"
        R"(<rect x="0" y="0" width="4" height="1" fill="#FF8000"/>)"
        R"(<rect x="3" y="1" width="1" height="2" fill="#000001"></rect></svg>)");
    ASSERT_TRUE(art.has_value());
    EXPECT_EQ(art->width, 4);
    EXPECT_EQ(art->height, 3);
    ASSERT_EQ(art->rects.size(), 2u);
    EXPECT_EQ(art->rects[0].width, 4);
    // Upper-case hex digits are read too: "#FF8000" packs to 0xff8000.
    EXPECT_EQ(art->rects[0].rgb, 0xff8000u);
    EXPECT_EQ(art->rects[1].x, 3);
    EXPECT_EQ(art->rects[1].height, 2);
    // "#000001" packing to 1 shows that blue sits in the lowest byte.
    EXPECT_EQ(art->rects[1].rgb, 0x000001u);
}

// Anything the cells cannot say exactly is refused, so the icon is never drawn wrong.
TEST(PixelArt, WhatIsNotPlainPixelArtIsRefused) {
    const std::string head = R"(<svg viewBox="0 0 4 4">)";
    const std::string rect = R"(<rect x="1" y="1" width="1" height="1" fill="#112233"/>)";
    // Each case carries a reason, which is streamed into the failure message so a failing input
    // can be told apart from the others.
    const struct {
        const char* why;
        std::string svg;
    } cases[] = {
        {"empty", ""},
        {"no rectangles", head + "</svg>"},
        {"no viewBox", R"(<svg width="4" height="4">)" + rect + "</svg>"},
        {"offset viewBox", R"(<svg viewBox="1 0 4 4">)" + rect + "</svg>"},
        {"fractional viewBox", R"(<svg viewBox="0 0 4.5 4">)" + rect + "</svg>"},
        {"rect before svg", rect + head + "</svg>"},
        {"fractional position",
         head + R"(<rect x="1.5" y="1" width="1" height="1" fill="#112233"/>)"},
        {"negative position", head + R"(<rect x="-1" y="1" width="1" height="1" fill="#112233"/>)"},
        {"zero width", head + R"(<rect x="1" y="1" width="0" height="1" fill="#112233"/>)"},
        {"outside the grid", head + R"(<rect x="3" y="1" width="2" height="1" fill="#112233"/>)"},
        {"named colour", head + R"(<rect x="1" y="1" width="1" height="1" fill="red"/>)"},
        {"short colour", head + R"(<rect x="1" y="1" width="1" height="1" fill="#123"/>)"},
        {"no fill", head + R"(<rect x="1" y="1" width="1" height="1"/>)"},
        {"a path", head + rect + R"(<path d="M0 0h1v1z"/></svg>)"},
        {"a transform group", head + R"x(<g transform="scale(2)">)x" + rect + "</g></svg>"},
        {"unclosed tag", head + R"(<rect x="1" y="1" width="1" height="1" fill="#112233")"},
    };
    // Every case must give an empty result. For example, "outside the grid" starts at x=3 with
    // width 2, so it reaches column 5 of a 4-wide grid.
    for (const auto& c : cases)
        EXPECT_FALSE(read_pixel_art(c.svg).has_value()) << c.why;
}

} // namespace
} // namespace norvane::shell
