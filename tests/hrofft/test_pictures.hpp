// Generated HROFFT-like pictures and PNG files made from them, for tests and benchmarks:
// libpng-written variants (palette, grey, 16-bit, alpha, tRNS, interlaced, gamma)
// and hand-made files with a chosen filter per row and chosen IDAT chunk sizes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace skyquilt::testing {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// The pixel alphabet of row patterns:
//   '.' dark (0,0,0)        'Y' lit (255,255,0)       'W' white (255,255,255)
//   'C' cyan (0,250,250)    'O' other (100,100,100)   'k' dark edge (9,9,9)
//   'y' lit edge (241,241,9)  'c' cyan edge (9,241,241)  'o' other edge (239,239,11)
//   'r' R = 240 (240,255,0)   'g' G = 240 (255,240,0)    'b' B = 10 (255,255,10)
//   'd' R = 10 (10,0,0)       'e' R = 10 cyan (10,241,241) 'p' B = 10 other (239,239,10)
//   'm' G = 240 cyan (0,240,250)
Rgb pixel_of(char symbol);

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    Picture(int w, int h, Rgb fill = {});
    Rgb at(int x, int y) const;
    void set(int x, int y, Rgb colour);
    // Paints row y from column 0 with the pattern's pixels; the rest of the row stays.
    void paint_row(int y, std::string_view pattern);
    // The picture's row y as R, G, B bytes.
    std::vector<std::uint8_t> row(int y) const;
};

// A spectrogram-like picture: a noisy blue background with carrier lines, echoes crossing
// the lower rows in yellow, some white and cyan; the same seed gives the same picture.
Picture spectrogram_picture(int width, int height, std::uint32_t seed);

enum class PngKind { rgb, rgba, palette, grey, grey_alpha };

struct PngOptions {
    PngKind kind = PngKind::rgb;
    int bit_depth = 8;
    bool interlaced = false;
    int filters = -1;  // a PNG_FILTER_* mask; -1 lets libpng choose per row among all five
    std::optional<double> gamma = std::nullopt;
    // A tRNS chunk: the first palette entries half transparent, or black transparent.
    bool transparency = false;
    int compression = 6;
};

// Written by libpng. Grey kinds take the red channel; palette kinds need at most 2^depth
// colours; alpha values vary across the picture.
std::string encode_png(const Picture& picture, const PngOptions& options = {});

struct RawOptions {
    int channels = 3;                        // 3 RGB, 4 RGBA
    std::vector<std::uint8_t> filters = {};  // per row, repeated when shorter than the picture
    std::size_t idat_chunk = 8192;           // bytes of compressed data per IDAT chunk
    int compression = 6;
};

// Built by hand with zlib (32 KiB window), each row with its chosen filter type.
std::string encode_raw(const Picture& picture, const RawOptions& options);

struct Chunk {
    std::string type;
    std::string data;
};
// The chunks of a PNG file (which must be well formed) and back, with correct CRCs.
std::vector<Chunk> chunks_of(std::string_view png);
std::string png_of(const std::vector<Chunk>& chunks);
std::string chunk_bytes(const Chunk& chunk);  // length, type, data, CRC

inline std::span<const std::uint8_t> bytes_of(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace skyquilt::testing
