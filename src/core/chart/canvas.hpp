// A small RGB raster with the chart's drawing rules: rectangles without their right and bottom
// edges, lines without their end point, everything clipped to the picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace skyquilt::chart {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(Rgb, Rgb) = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kGreen{0, 128, 0};
inline constexpr Rgb kBlue{0, 0, 255};

class Canvas {
  public:
    // A width x height picture filled with `ground`. Negative sizes count as 0.
    Canvas(int width, int height, Rgb ground = kWhite);

    int width() const { return width_; }
    int height() const { return height_; }
    // Row-major RGB888: 3 bytes per pixel (red, green, blue), rows of exactly stride() bytes,
    // no padding, so a QImage (Format_RGB888) or an encoder can use it in place.
    const std::uint8_t* data() const { return pixels_.data(); }
    std::uint8_t* data() { return pixels_.data(); }
    std::size_t stride() const { return static_cast<std::size_t>(width_) * 3; }
    std::size_t byte_count() const { return pixels_.size(); }

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // The colour at (x, y); (x, y) must lie in the picture.
    Rgb pixel(int x, int y) const;
    // Outside the picture: ignored.
    void set_pixel(int x, int y, Rgb colour);

    void fill(Rgb colour);
    // Plain fill of columns x1..x2-1 and rows y1..y2-1, clipped; empty when x2 <= x1 or y2 <= y1.
    void fill_rect(int x1, int y1, int x2, int y2, Rgb colour);
    // Rectangle (x1, y1)-(x2, y2): covers columns x1..x2-1 and rows y1..y2-1 (corners are
    // swapped first when x2 < x1 or y2 < y1); its outermost pixels are `pen`, the inside `brush`.
    void rectangle(int x1, int y1, int x2, int y2, Rgb pen, Rgb brush);
    // Line from (x1, y1) towards (x2, y2), the end point itself not drawn.
    void line(int x1, int y1, int x2, int y2, Rgb pen);

    friend bool operator==(const Canvas&, const Canvas&) = default;

  private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace skyquilt::chart
