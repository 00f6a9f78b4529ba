// Decoding the chart's JPEG and PNG files back with the real codecs, for the export tests.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string_view>

#include "core/chart/canvas.hpp"

namespace skyquilt::testing {

struct DecodedJpeg {
    chart::Canvas pixels{0, 0};
    int components = 0;
    std::array<int, 3> h_samp{}, v_samp{};
    // Luminance and chrominance quantisation tables, natural order.
    std::array<std::array<std::uint16_t, 64>, 2> quant{};
};

// Throws std::runtime_error when libjpeg cannot read the bytes.
DecodedJpeg decode_jpeg(std::string_view bytes);

// The markers before the first scan (0xC0 = baseline frame, 0xC2 = progressive, ...).
std::set<int> jpeg_markers(std::string_view bytes);

// libjpeg's own tables for a quality, as jpeg_set_quality makes them (0 luma, 1 chroma).
std::array<std::uint16_t, 64> libjpeg_quality_table(int which, int quality);

struct DecodedPng {
    chart::Canvas pixels{0, 0};
    int bit_depth = 0;
    int colour_type = 0;
};

// Throws std::runtime_error when libpng cannot read the bytes.
DecodedPng decode_png(std::string_view bytes);

}  // namespace skyquilt::testing
