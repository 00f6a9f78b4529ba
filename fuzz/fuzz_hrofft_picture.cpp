// Any bytes as an HROFFT picture: the reader must refuse or decode without crashing, and
// the fast path must judge the file as libpng does. The first byte chooses how the rest is
// used: as the file itself, or as the header fields and rows of a well-formed PNG, left
// whole or damaged at one place (anywhere, or in the compressed data with correct CRCs),
// so that the search reaches the inflating and unfiltering quickly.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "core/hrofft/echo_analysis.hpp"
#include "core/hrofft/picture_limits.hpp"
#include "core/hrofft/png_fast.hpp"
#include "core/hrofft/png_libpng.hpp"

using namespace skyquilt::hrofft;

namespace {

void put_be32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift);
}

void put_chunk(std::string& out, const char* type, const std::string& data) {
    put_be32(out, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    put_be32(out, static_cast<std::uint32_t>(
                      crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

// Input: width-1, height-1, colour type, bit depth, interlace, level, damage position (2),
// damage value, then the rows' bytes (filter bytes included), repeated to fill the picture.
enum class Damage { none, anywhere, in_compressed_data };

std::string built_png(const std::uint8_t* data, std::size_t size, Damage damage) {
    if (size < 10) return {};
    const std::uint32_t width = data[0] % 64 + 1, height = data[1] % 64 + 1;
    const std::uint8_t colours[] = {0, 2, 3, 4, 6};
    const std::uint8_t colour = colours[data[2] % 5];
    const std::uint8_t depths[] = {1, 2, 4, 8, 16};
    const std::uint8_t depth = depths[data[3] % 5];
    const std::uint8_t interlace = data[4] % 2;
    const int level = data[5] % 10;
    const std::size_t damage_at = std::size_t(data[6]) << 8 | data[7];
    const std::uint8_t damage_value = data[8];
    const std::string rows(reinterpret_cast<const char*>(data + 9), size - 9);

    const unsigned channels = colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
    const std::size_t row_bytes = (std::size_t(width) * channels * depth + 7) / 8;
    std::string raw;
    for (std::size_t i = 0; raw.size() < (row_bytes + 1) * height * (interlace ? 2 : 1); ++i)
        raw += rows[i % rows.size()];
    std::vector<Bytef> compressed(compressBound(raw.size()));
    uLongf compressed_size = compressed.size();
    compress2(compressed.data(), &compressed_size, reinterpret_cast<const Bytef*>(raw.data()),
              raw.size(), level);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    put_be32(ihdr, width);
    put_be32(ihdr, height);
    ihdr +=
        {static_cast<char>(depth), static_cast<char>(colour), 0, 0, static_cast<char>(interlace)};
    put_chunk(png, "IHDR", ihdr);
    if (colour == 3) put_chunk(png, "PLTE", std::string(3 * 256, '\x7f'));
    std::string idat(reinterpret_cast<const char*>(compressed.data()), compressed_size);
    if (damage == Damage::in_compressed_data)
        idat[damage_at % idat.size()] = static_cast<char>(damage_value);
    const std::size_t half = idat.size() / 2;
    put_chunk(png, "IDAT", idat.substr(0, half));
    put_chunk(png, "IDAT", idat.substr(half));
    put_chunk(png, "IEND", "");
    if (damage == Damage::anywhere) png[damage_at % png.size()] = static_cast<char>(damage_value);
    return png;
}

// libdeflate reads a Huffman code that has a single codeword of length 1 (or none) as if both
// bit values were that codeword, where zlib refuses the unused one. No encoder writes such a
// code, and the data still has to meet its checksum, so the fast path's rows are the ones
// that were compressed; only in this case may it decode what libpng refuses.
bool libdeflate_leniency(const std::string& libpng_message) {
    return libpng_message.find("invalid literal/length code") != std::string::npos ||
           libpng_message.find("invalid distance code") != std::string::npos;
}

void judge(std::span<const std::uint8_t> bytes) {
    static FastPngDecoder fast;
    LevelRows fast_rows;
    const FastResult result = fast.decode(bytes, fast_rows);
    bool libpng_refused = false;
    std::string libpng_message;
    LevelRows libpng_rows;
    try {
        libpng_rows = decode_with_libpng(bytes);
        (void)analyse_rows(libpng_rows);
    } catch (const PictureError& e) {
        libpng_refused = true;
        libpng_message = e.what();
    }
    if (result.outcome == FastOutcome::not_handled) return;
    if (result.outcome == FastOutcome::decoded && libpng_refused &&
        libdeflate_leniency(libpng_message))
        return;
    if ((result.outcome == FastOutcome::corrupt) != libpng_refused) std::abort();
    if (result.outcome == FastOutcome::decoded && !(fast_rows == libpng_rows)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (data[0] % 4 == 0) {
        judge({data + 1, size - 1});
    } else {
        const Damage damage[] = {Damage::none, Damage::none, Damage::anywhere,
                                 Damage::in_compressed_data};
        const std::string png = built_png(data + 1, size - 1, damage[data[0] % 4]);
        judge({reinterpret_cast<const std::uint8_t*>(png.data()), png.size()});
    }
    return 0;
}
