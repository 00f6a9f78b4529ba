// The chart font: loading through fontconfig, the opaque text box, Windows-1252 glyphs.
#include "core/chart/font.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace skyquilt::chart {
namespace {

const Font& font() {
    static const Font loaded;  // loaded once for the whole test program, as the program does
    return loaded;
}

struct Ink {
    int count = 0;
    int top = 1 << 30, bottom = -1;
};

// Pixels differing from `ground` inside a rectangle.
Ink ink(const Canvas& c, int x1, int y1, int x2, int y2, Rgb ground) {
    Ink result;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            if (c.pixel(x, y) != ground) {
                ++result.count;
                result.top = std::min(result.top, y);
                result.bottom = std::max(result.bottom, y);
            }
    return result;
}

Canvas drawn(std::string_view text) {
    Canvas c(60, 20, kBlack);
    font().draw(c, 5, 3, text, kBlack, kWhite);
    return c;
}

TEST(Font, default_is_dejavu_sans_with_the_interface_font_metrics) {
    EXPECT_EQ(font().family(), "DejaVu Sans");
    EXPECT_EQ(font().line_height(), 13);
    EXPECT_EQ(font().text_width("0123456789"), 60);  // 6-pixel digits
}

TEST(Font, text_sits_on_an_opaque_box_of_its_width_and_line_height) {
    Canvas c(80, 30, kBlack);
    const std::string text = "Az. : 15\xB0";
    const int w = font().text_width(text);
    font().draw(c, 10, 5, text, kBlue, kWhite);
    EXPECT_EQ(c.pixel(9, 10), kBlack);
    EXPECT_EQ(c.pixel(10 + w, 10), kBlack);
    EXPECT_EQ(c.pixel(20, 4), kBlack);
    EXPECT_EQ(c.pixel(20, 5 + font().line_height()), kBlack);
    // Inside the box: only white, the text colour and blends between the two (no red or
    // green beyond what the blue-white mix gives).
    int full = 0;
    for (int y = 5; y < 5 + font().line_height(); ++y)
        for (int x = 10; x < 10 + w; ++x) {
            const Rgb p = c.pixel(x, y);
            EXPECT_EQ(p.b, 255);
            EXPECT_EQ(p.r, p.g);
            full += p == kBlue;
        }
    EXPECT_GT(full, 10);  // crisp: many pixels carry the full text colour
}

TEST(Font, windows_1252_bytes_get_their_own_glyphs) {
    // Degree sign (0xB0): a small mark high in the line, unlike the missing-glyph box.
    const Canvas degree = drawn("\xB0");
    const Ink mark = ink(degree, 5, 3, 5 + font().text_width("\xB0"), 16, kWhite);
    EXPECT_GT(mark.count, 3);
    EXPECT_LT(mark.bottom, 3 + font().ascent() - 3) << "the degree sign sits above the digits";
    EXPECT_NE(degree, drawn("\x81"));         // an undefined byte shows the missing-glyph box
    EXPECT_NE(drawn("\x80"), drawn("\x81"));  // euro sign
    EXPECT_NE(drawn("\xE9"), drawn("e"));     // e acute
    EXPECT_NE(drawn("\xE7"), drawn("c"));     // c cedilla
}

TEST(Font, every_byte_and_any_length_draws_inside_the_canvas) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string huge(1 << 20, 'W');
    const struct {
        int x, y;
        const std::string* text;
    } cases[] = {{0, 0, &all},         {-500, 2, &all}, {5, -12, &all}, {5, 19, &all},
                 {-1000000, 0, &huge}, {3, 3, &huge},   {70, 0, &huge}};
    for (const auto& c : cases) {
        Canvas canvas(64, 20, kBlack);
        font().draw(canvas, c.x, c.y, *c.text, kRed, kWhite);  // sanitizers watch the bounds
    }
    EXPECT_EQ(font().text_width(""), 0);
}

TEST(Font, a_font_file_that_cannot_be_loaded_names_the_font_setting) {
    try {
        Font missing("/nonexistent/fonts/Nothing.ttf");
        FAIL() << "a missing font file was accepted";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("font setting"), std::string::npos) << message;
        EXPECT_NE(message.find("/nonexistent/fonts/Nothing.ttf"), std::string::npos) << message;
    }
}

TEST(Font, a_family_that_is_not_installed_falls_back_to_a_substitute) {
    const Font substitute("No Such Family Anywhere");
    EXPECT_FALSE(substitute.family().empty());
    EXPECT_GT(substitute.text_width("Observer"), 0);
}

TEST(Font, a_font_file_path_is_loaded_directly) {
    const Font by_path(font().file());
    EXPECT_EQ(by_path.family(), font().family());
    EXPECT_EQ(by_path.text_width("Skyquilt"), font().text_width("Skyquilt"));
}

}  // namespace
}  // namespace skyquilt::chart
