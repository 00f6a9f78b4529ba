// The canvas's drawing rules: right and bottom edges excluded, end points excluded, clipping.
#include "core/chart/canvas.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace skyquilt::chart {
namespace {

// Pen and brush differ from each other and from white, so `sketch` can tell every drawn pixel
// apart from the ground.
constexpr Rgb kPen{10, 20, 30};
constexpr Rgb kBrush{200, 100, 50};

// The picture as rows of characters: '.' ground, 'P' pen, 'B' brush.
std::vector<std::string> sketch(const Canvas& c) {
    std::vector<std::string> rows;
    for (int y = 0; y < c.height(); ++y) {
        std::string row;
        for (int x = 0; x < c.width(); ++x) {
            const Rgb p = c.pixel(x, y);
            // Any colour other than these three shows as '?', so a stray colour fails the
            // comparison instead of passing for ground.
            row += p == kPen ? 'P' : p == kBrush ? 'B' : p == kWhite ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(Canvas, pixels_are_packed_rgb_rows_without_padding) {
    Canvas c(5, 3);
    EXPECT_EQ(c.stride(), 15u);
    EXPECT_EQ(c.byte_count(), 45u);
    c.set_pixel(4, 2, Rgb{1, 2, 3});
    // Pixel (4, 2) is the last one: row 2 starts at 2 * 15 = 30 bytes and column 4 adds 12, so its
    // bytes are 42 to 44, the final three of 45.
    const std::uint8_t* last = c.data() + 2 * c.stride() + 4 * 3;
    EXPECT_EQ(last[0], 1);
    EXPECT_EQ(last[1], 2);
    EXPECT_EQ(last[2], 3);
    // The untouched first byte is 255, so a new canvas starts white.
    EXPECT_EQ(c.data()[0], 255);
}

TEST(Canvas, rectangle_covers_x1_to_x2_minus_1_with_a_one_pixel_border) {
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
        std::vector<std::string> expected;
    };
    // Each rectangle spans x1 to x2 - 1 and y1 to y2 - 1: "4x4" covers rows and columns 1 to 4,
    // with the outer ring in pen and the 2 x 2 inside in brush. Swapped corners give the same
    // picture, and x1 == x2 draws nothing. In "clipped", columns -2 to 2 and rows 3 to 8 leave
    // only the right border at column 2 and rows 3 to 5 visible, so no bottom edge shows.
    const Case cases[] = {
        {"4x4", 1, 1, 5, 5, {"......", ".PPPP.", ".PBBP.", ".PBBP.", ".PPPP.", "......"}},
        {"y swapped", 1, 5, 5, 1, {"......", ".PPPP.", ".PBBP.", ".PBBP.", ".PPPP.", "......"}},
        {"x swapped", 5, 1, 1, 5, {"......", ".PPPP.", ".PBBP.", ".PBBP.", ".PPPP.", "......"}},
        {"2 wide: border only",
         0,
         0,
         2,
         3,
         {"PP....", "PP....", "PP....", "......", "......", "......"}},
        {"1 high", 1, 2, 4, 3, {"......", "......", ".PPP..", "......", "......", "......"}},
        {"empty", 2, 2, 2, 5, {"......", "......", "......", "......", "......", "......"}},
        {"clipped", -2, 3, 3, 9, {"......", "......", "......", "PPP...", "BBP...", "BBP..."}},
        {"far outside",
         100,
         -50,
         200,
         -10,
         {"......", "......", "......", "......", "......", "......"}},
    };
    for (const Case& c : cases) {
        // A fresh canvas per case keeps one case's drawing out of the next.
        Canvas canvas(6, 6);
        canvas.rectangle(c.x1, c.y1, c.x2, c.y2, kPen, kBrush);
        EXPECT_EQ(sketch(canvas), c.expected) << c.name;
    }
}

TEST(Canvas, line_leaves_out_its_end_point) {
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
        std::vector<std::string> expected;
    };
    // The second point is left out whichever way the line runs, so "right to left" from 4 to 1
    // draws 4, 3 and 2, not 1, 2 and 3. A line whose two points coincide draws nothing.
    const Case cases[] = {
        {"dash of three", 1, 1, 4, 1, {".....", ".PPP.", ".....", "....."}},
        {"right to left", 4, 1, 1, 1, {".....", "..PPP", ".....", "....."}},
        {"tick of two", 2, 0, 2, 2, {"..P..", "..P..", ".....", "....."}},
        {"diagonal", 0, 0, 3, 3, {"P....", ".P...", "..P..", "....."}},
        {"single point is empty", 2, 2, 2, 2, {".....", ".....", ".....", "....."}},
        {"clipped", -3, 3, 2, 3, {".....", ".....", ".....", "PP..."}},
    };
    for (const Case& c : cases) {
        Canvas canvas(5, 4);
        canvas.line(c.x1, c.y1, c.x2, c.y2, kPen);
        EXPECT_EQ(sketch(canvas), c.expected) << c.name;
    }
}

TEST(Canvas, fill_rect_and_set_pixel_ignore_what_lies_outside) {
    Canvas c(4, 4);
    // Each point lies just past one edge (x = -1, x = width, y = height), so nothing is drawn.
    c.set_pixel(-1, 0, kPen);
    c.set_pixel(4, 0, kPen);
    c.set_pixel(0, 4, kPen);
    // Clipped to the canvas, this rectangle keeps only (0, 0) and the next one only (3, 3), even
    // though its far corner is a million pixels out.
    c.fill_rect(-100, -100, 1, 1, kBrush);
    c.fill_rect(3, 3, 1000000, 1000000, kBrush);
    EXPECT_EQ(sketch(c), (std::vector<std::string>{"B...", "....", "....", "...B"}));
}

TEST(Canvas, negative_size_is_an_empty_picture) {
    // A negative width gives a zero-size canvas; the drawing calls after it have no expectation
    // beyond completing.
    Canvas c(-3, 7);
    EXPECT_EQ(c.width(), 0);
    EXPECT_EQ(c.byte_count(), 0u);
    c.rectangle(0, 0, 5, 5, kPen, kBrush);
    c.line(0, 0, 5, 5, kPen);
}

}  // namespace
}  // namespace skyquilt::chart
