// The canvas's pixel store and its rectangle and line rules.
#include "core/chart/canvas.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace skyquilt::chart {

Canvas::Canvas(int width, int height, Rgb ground)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3) {
    fill(ground);
}

Rgb Canvas::pixel(int x, int y) const {
    const std::uint8_t* p =
        pixels_.data() + (static_cast<std::size_t>(y) * stride()) + static_cast<std::size_t>(x) * 3;
    return Rgb{p[0], p[1], p[2]};
}

void Canvas::set_pixel(int x, int y, Rgb colour) {
    if (!contains(x, y)) return;
    std::uint8_t* p =
        pixels_.data() + (static_cast<std::size_t>(y) * stride()) + static_cast<std::size_t>(x) * 3;
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
}

void Canvas::fill(Rgb colour) { fill_rect(0, 0, width_, height_, colour); }

void Canvas::fill_rect(int x1, int y1, int x2, int y2, Rgb colour) {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, width_);
    y2 = std::min(y2, height_);
    if (x2 <= x1 || y2 <= y1) return;
    // One row pixel by pixel (or by memset for greys), then copies of it: clearing the
    // upload image is most of a redraw's pixels.
    const std::size_t row_bytes = static_cast<std::size_t>(x2 - x1) * 3;
    std::uint8_t* first =
        pixels_.data() + static_cast<std::size_t>(y1) * stride() + static_cast<std::size_t>(x1) * 3;
    if (colour.r == colour.g && colour.g == colour.b) {
        std::memset(first, colour.r, row_bytes);
    } else {
        for (std::uint8_t* p = first; p < first + row_bytes; p += 3) {
            p[0] = colour.r;
            p[1] = colour.g;
            p[2] = colour.b;
        }
    }
    for (int y = y1 + 1; y < y2; ++y)
        std::memcpy(first + static_cast<std::size_t>(y - y1) * stride(), first, row_bytes);
}

void Canvas::rectangle(int x1, int y1, int x2, int y2, Rgb pen, Rgb brush) {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (x2 == x1 || y2 == y1) return;
    // Border first as four strips, then the inside (empty when the rectangle is 1 or 2 wide).
    fill_rect(x1, y1, x2, y1 + 1, pen);
    fill_rect(x1, y2 - 1, x2, y2, pen);
    fill_rect(x1, y1, x1 + 1, y2, pen);
    fill_rect(x2 - 1, y1, x2, y2, pen);
    fill_rect(x1 + 1, y1 + 1, x2 - 1, y2 - 1, brush);
}

void Canvas::line(int x1, int y1, int x2, int y2, Rgb pen) {
    // Bresenham; the loop stops before the end point. Coordinates far outside the picture
    // are legal: the walk is bounded by the longer side, which is what a caller asked for.
    const long dx = std::labs(static_cast<long>(x2) - x1);
    const long dy = -std::labs(static_cast<long>(y2) - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    long err = dx + dy;
    long x = x1, y = y1;
    while (x != x2 || y != y2) {
        set_pixel(static_cast<int>(x), static_cast<int>(y), pen);
        const long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

}  // namespace skyquilt::chart
