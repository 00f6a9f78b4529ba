// The chart's text: one font, rendered once per Windows-1252 byte, drawn from a glyph cache.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/chart/canvas.hpp"

namespace skyquilt::chart {

// The font setting's default: a family name looked up through fontconfig.
inline constexpr std::string_view kDefaultFontSetting = "DejaVu Sans";
// Both pictures were laid out for an 8-point interface font: a 13-pixel line, 6-pixel digits,
// about 5 pixels a letter. DejaVu Sans has those metrics at a 10-pixel em (7.5 points at
// 96 dots per inch); at a full 8 points it is a pixel wider per letter and the station labels
// run into their values.
inline constexpr double kDefaultFontPixels = 10.0;

class Font {
  public:
    // `setting` is a fontconfig family name or pattern ("DejaVu Sans", "Liberation Sans:bold")
    // or the path of a font file. A family that is not installed falls back to fontconfig's
    // best substitute (see family()); a path that cannot be loaded, or no usable font at all,
    // throws std::runtime_error naming the font setting. All 256 glyphs are rendered here,
    // once: drawing never touches FreeType.
    // `pixels` is the em size (clamped to 4..200).
    explicit Font(std::string_view setting = kDefaultFontSetting,
                  double pixels = kDefaultFontPixels);

    const std::string& family() const { return family_; }  // the family actually loaded
    const std::string& file() const { return file_; }      // the font file actually loaded
    int ascent() const { return ascent_; }                 // baseline below the text's top
    int line_height() const { return line_height_; }       // height of a text's opaque box

    // Width in pixels of a Windows-1252 text (sum of the glyph advances, no kerning).
    int text_width(std::string_view text) const;
    // Draws a Windows-1252 text with its top-left corner at (x, y) on an opaque box of
    // `background` (text_width x line_height), clipped to the canvas.
    void draw(Canvas& canvas, int x, int y, std::string_view text, Rgb colour,
              Rgb background) const;

  private:
    struct Glyph {
        int left = 0;  // bitmap offset from the pen position
        int top = 0;   // bitmap rows above the baseline
        int width = 0;
        int rows = 0;
        int advance = 0;                     // whole pixels
        std::vector<std::uint8_t> coverage;  // width * rows, 0 (none) to 255 (full)
    };
    std::array<Glyph, 256> glyphs_;
    std::string family_;
    std::string file_;
    int ascent_ = 0;
    int line_height_ = 0;
};

}  // namespace skyquilt::chart
