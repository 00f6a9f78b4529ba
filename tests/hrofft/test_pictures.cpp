// Generated HROFFT-like pictures and PNG files made from them.
#include "hrofft/test_pictures.hpp"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <stdexcept>

namespace skyquilt::testing {

namespace {

// libpng's error handler must not return; aborting after printing the message ends the run without
// a setjmp path in encode_png.
[[noreturn]] void writer_failed(png_structp, png_const_charp message) {
    std::fprintf(stderr, "test PNG writer: %s\n", message);
    std::abort();
}

// The io pointer is the std::string that encode_png hands to png_set_write_fn; each block libpng
// writes is appended to it.
void append_to_string(png_structp png, png_bytep data, std::size_t size) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), size);
}

// The PNG CRC covers the four type bytes and then the data, never the length, so crc32 is chained
// over the two.
std::uint32_t crc_of(const Chunk& chunk) {
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.type.data()), 4);
    return static_cast<std::uint32_t>(crc32(crc, reinterpret_cast<const Bytef*>(chunk.data.data()),
                                            static_cast<uInt>(chunk.data.size())));
}

// PNG lengths and CRCs are big-endian: 13 is written as 00 00 00 0D.
void put_be32(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v >> 24);
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}

std::uint32_t be32(const char* p) {
    // Read as unsigned so bytes of 0x80 and above do not sign-extend into the higher bits.
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t{u[0]} << 24 | std::uint32_t{u[1]} << 16 | std::uint32_t{u[2]} << 8 | u[3];
}

// Picks whichever of a, b, c is closest to a + b - c, ties going to a, then b: a=10, b=20, c=15
// gives p=15, distances 5, 5, 0, so 15.
int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// The filtered bytes of one row (the forward direction of the filter).
std::string filter_row(std::uint8_t filter, const std::vector<std::uint8_t>& row,
                       const std::vector<std::uint8_t>& above, int bpp) {
    // One type byte, then each byte minus its predictor: a is the byte bpp to the left (0 in the
    // first pixel), b the byte above, c the one above-left; the char cast wraps differences modulo
    // 256, and filter 3 floors the average.
    std::string out(row.size() + 1, '\0');
    out[0] = static_cast<char>(filter);
    for (std::size_t i = 0; i < row.size(); ++i) {
        const int a = i >= static_cast<std::size_t>(bpp) ? row[i - bpp] : 0;
        const int b = above[i];
        const int c = i >= static_cast<std::size_t>(bpp) ? above[i - bpp] : 0;
        int predictor = 0;
        switch (filter) {
            case 1:
                predictor = a;
                break;
            case 2:
                predictor = b;
                break;
            case 3:
                predictor = (a + b) / 2;
                break;
            case 4:
                predictor = paeth(a, b, c);
                break;
            // Types other than 1 to 4 subtract nothing, but the type byte is still written as
            // given.
            default:
                predictor = 0;
                break;
        }
        out[i + 1] = static_cast<char>(row[i] - predictor);
    }
    return out;
}

std::string zlib_compress(const std::string& raw, int level) {
    z_stream z{};
    // Window bits 15 give a zlib wrapper with a 32 KiB window.
    if (deflateInit2(&z, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
    // deflateBound is an upper bound, so a single Z_FINISH call must end the stream, and anything
    // else aborts.
    std::string out(deflateBound(&z, raw.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
    // Trimmed to the bytes deflate actually produced.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

}  // namespace

Rgb pixel_of(char symbol) {
    switch (symbol) {
        case '.':
            return {0, 0, 0};
        case 'Y':
            return {255, 255, 0};
        case 'W':
            return {255, 255, 255};
        case 'C':
            return {0, 250, 250};
        case 'O':
            return {100, 100, 100};
        case 'k':
            return {9, 9, 9};
        case 'y':
            return {241, 241, 9};
        case 'c':
            return {9, 241, 241};
        case 'o':
            return {239, 239, 11};
        case 'r':
            return {240, 255, 0};
        case 'g':
            return {255, 240, 0};
        case 'b':
            return {255, 255, 10};
        case 'd':
            return {10, 0, 0};
        case 'e':
            return {10, 241, 241};
        case 'p':
            return {239, 239, 10};
        case 'm':
            return {0, 240, 250};
        default:
            // Symbols outside the alphabet throw rather than paint black.
            throw std::invalid_argument(std::string("unknown pixel symbol ") + symbol);
    }
}

// Three bytes per pixel, row after row; the size_t cast makes the product wide before it is
// multiplied.
Picture::Picture(int w, int h, Rgb fill) : width(w), height(h), rgb(std::size_t(w) * h * 3) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) set(x, y, fill);
}

Rgb Picture::at(int x, int y) const {
    // Pixel (x, y) starts at (y * width + x) * 3: x=2, y=1 in a width of 4 gives byte 18; callers
    // keep x and y inside the picture.
    const std::size_t i = (std::size_t(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

void Picture::set(int x, int y, Rgb c) {
    const std::size_t i = (std::size_t(y) * width + x) * 3;
    rgb[i] = c.r;
    rgb[i + 1] = c.g;
    rgb[i + 2] = c.b;
}

void Picture::paint_row(int y, std::string_view pattern) {
    // A pattern longer than the row stops at the width.
    for (std::size_t x = 0; x < pattern.size() && x < std::size_t(width); ++x)
        set(static_cast<int>(x), y, pixel_of(pattern[x]));
}

std::vector<std::uint8_t> Picture::row(int y) const {
    const auto begin = rgb.begin() + std::ptrdiff_t(y) * width * 3;
    return {begin, begin + std::ptrdiff_t(width) * 3};
}

Picture spectrogram_picture(int width, int height, std::uint32_t seed) {
    // The draws come in a fixed order, so one seed gives one picture with a given standard
    // library.
    std::mt19937 random(seed);
    const auto uniform = [&random](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    Picture picture(width, height);
    // Background: dark blue noise, brighter towards a few carrier lines.
    std::vector<int> carriers;
    for (int i = 0; i < 3; ++i) carriers.push_back(uniform(0, height - 1));
    for (int y = 0; y < height; ++y) {
        int boost = 0;
        // The brightness boost is 60 on a carrier row, 48 one row away and nothing from five rows
        // on.
        for (int c : carriers) boost = std::max(boost, 60 - 12 * std::abs(y - c));
        for (int x = 0; x < width; ++x) {
            const int noise = uniform(0, 40);
            picture.set(x, y,
                        {static_cast<std::uint8_t>(std::min(255, noise / 4 + boost)),
                         static_cast<std::uint8_t>(std::min(255, noise / 2 + boost)),
                         static_cast<std::uint8_t>(std::min(255, 60 + noise + boost))});
        }
    }
    // Echoes: yellow stretches reaching down from the 10 dB row; longer ones reach higher.
    const int echoes = uniform(2, 8);
    for (int e = 0; e < echoes; ++e) {
        // An echo is 2 to max(3, width / 12) columns wide: up to 5 at width 64.
        const int length = uniform(2, std::max(3, width / 12));
        const int x0 = uniform(0, std::max(0, width - length - 1));
        const int reach = uniform(5, 40);
        // Rows run from height - 12 - reach, clamped at 0, down to height - 4; at height 40 and
        // reach 5 that is rows 23 to 36.
        for (int y = std::max(0, height - 12 - reach); y < height - 3; ++y)
            for (int x = x0; x < x0 + length && x < width; ++x) picture.set(x, y, {255, 255, 0});
        // About one echo in three gets a white pixel at its middle on row height - 10.
        if (uniform(0, 2) == 0 && x0 + length / 2 < width)
            picture.set(x0 + length / 2, std::max(0, height - 10), {255, 255, 255});
    }
    // A few dark and cyan pixels on the level rows.
    for (int i = 0; i < 6; ++i) {
        // The level rows are height - 10, - 20 or - 30, clamped at 0; even draws are cyan, odd
        // ones black.
        const int y = std::max(0, height - 10 * uniform(1, 3));
        picture.set(uniform(0, width - 1), y, i % 2 ? Rgb{0, 0, 0} : Rgb{0, 250, 250});
    }
    return picture;
}

std::string encode_png(const Picture& picture, const PngOptions& options) {
    // Any libpng error aborts through writer_failed, so no setjmp is needed here.
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, writer_failed, nullptr);
    png_infop info = png_create_info_struct(png);
    std::string out;
    png_set_write_fn(png, &out, append_to_string, nullptr);
    png_set_compression_level(png, options.compression);
    // -1 lets libpng try every filter type on each row.
    png_set_filter(png, 0, options.filters < 0 ? PNG_ALL_FILTERS : options.filters);

    const int depth = options.bit_depth;
    int colour = PNG_COLOR_TYPE_RGB, channels = 3;
    switch (options.kind) {
        case PngKind::rgb:
            break;
        case PngKind::rgba:
            colour = PNG_COLOR_TYPE_RGB_ALPHA;
            channels = 4;
            break;
        case PngKind::palette:
            colour = PNG_COLOR_TYPE_PALETTE;
            channels = 1;
            break;
        case PngKind::grey:
            colour = PNG_COLOR_TYPE_GRAY;
            channels = 1;
            break;
        case PngKind::grey_alpha:
            colour = PNG_COLOR_TYPE_GRAY_ALPHA;
            channels = 2;
            break;
    }
    png_set_IHDR(png, info, picture.width, picture.height, depth, colour,
                 options.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (options.gamma) png_set_gAMA(png, info, *options.gamma);

    std::map<std::uint32_t, int> palette_index;
    std::vector<png_color> palette;
    // Colours enter the palette in first-seen order while scanning row by row; r, g, b are packed
    // into one 24-bit key, and more than 2^depth colours aborts.
    if (options.kind == PngKind::palette) {
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const Rgb c = picture.at(x, y);
                const std::uint32_t key = std::uint32_t(c.r) << 16 | c.g << 8 | c.b;
                if (palette_index.emplace(key, int(palette.size())).second)
                    palette.push_back({c.r, c.g, c.b});
            }
        if (palette.size() > (std::size_t{1} << depth)) std::abort();
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    if (options.transparency) {
        // For a palette, up to the first four entries get alpha 128; otherwise the all-zero
        // png_color_16 marks black as transparent.
        std::vector<png_byte> alphas(std::min<std::size_t>(palette.size(), 4), 128);
        png_color_16 black{};
        if (options.kind == PngKind::palette)
            png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
        else
            png_set_tRNS(png, info, nullptr, 0, &black);
    }

    // Samples of each row at the stored depth, packed below 8 bits, big-endian at 16.
    const int bits_per_pixel = depth * channels;
    // Rounded up to whole bytes: width 5 at 1-bit grey needs 5 bits, so 1 byte; 16-bit RGB at
    // width 5 needs 240 bits, 30 bytes.
    const std::size_t row_bytes = (std::size_t(picture.width) * bits_per_pixel + 7) / 8;
    // Rows start zeroed because the packing below ORs samples in.
    std::vector<std::vector<png_byte>> rows(picture.height, std::vector<png_byte>(row_bytes));
    for (int y = 0; y < picture.height; ++y) {
        std::vector<unsigned> samples;
        for (int x = 0; x < picture.width; ++x) {
            const Rgb c = picture.at(x, y);
            // A varying alpha per pixel, so alpha channels are not constant.
            const unsigned alpha = (x * 37 + y * 11) % 256;
            switch (options.kind) {
                case PngKind::rgb:
                    samples.insert(samples.end(), {c.r, c.g, c.b});
                    break;
                case PngKind::rgba:
                    samples.insert(samples.end(), {c.r, c.g, c.b, alpha});
                    break;
                case PngKind::palette:
                    samples.push_back(palette_index[std::uint32_t(c.r) << 16 | c.g << 8 | c.b]);
                    break;
                case PngKind::grey:
                    samples.push_back(c.r);
                    break;
                case PngKind::grey_alpha:
                    samples.insert(samples.end(), {c.r, alpha});
                    break;
            }
        }
        std::size_t bit = 0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            unsigned v = samples[i];
            const bool is_index = options.kind == PngKind::palette;
            if (depth == 16) {
                // Times 257 maps 0 to 0 and 255 to 65535; 128 becomes 0x8080, written high byte
                // first.
                v *= 257;
                rows[y][2 * i] = static_cast<png_byte>(v >> 8);
                rows[y][2 * i + 1] = static_cast<png_byte>(v);
                continue;
            }
            // Below 8 bits, colour samples keep their top bits: at depth 2, 200 >> 6 gives 3;
            // palette indices are already small and are left unshifted.
            if (depth < 8 && !is_index) v >>= 8 - depth;
            // Samples fill each byte from the high end: at depth 2 the shifts are 6, 4, 2, 0.
            rows[y][bit / 8] |= static_cast<png_byte>(v << (8 - depth - bit % 8));
            bit += depth;
        }
    }
    std::vector<png_bytep> pointers;
    for (auto& r : rows) pointers.push_back(r.data());
    png_write_info(png, info);
    // One row pointer per row, in order; the picture is written through the out string set up at
    // 345.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string encode_raw(const Picture& picture, const RawOptions& options) {
    // Filters, compression and IDAT splitting are chosen here instead of by libpng, so a test can
    // pick the exact bytes.
    const int bpp = options.channels;
    std::string raw;
    std::vector<std::uint8_t> above(std::size_t(picture.width) * bpp, 0);
    for (int y = 0; y < picture.height; ++y) {
        std::vector<std::uint8_t> row;
        for (int x = 0; x < picture.width; ++x) {
            const Rgb c = picture.at(x, y);
            row.insert(row.end(), {c.r, c.g, c.b});
            // The alpha channel runs 200 to 249 across each row.
            if (bpp == 4) row.push_back(static_cast<std::uint8_t>(200 + x % 50));
        }
        const std::uint8_t filter =
            options.filters.empty() ? 0 : options.filters[y % options.filters.size()];
        raw += filter_row(filter, row, above, bpp);
        // The next row predicts from this row's unfiltered bytes, and the first row from zeros.
        above = row;
    }
    const std::string compressed = zlib_compress(raw, options.compression);

    // IHDR is 13 bytes: width, height, bit depth 8, colour type 6 (RGBA) or 2 (RGB), then zero
    // compression, filter and interlace methods.
    std::string ihdr;
    put_be32(ihdr, picture.width);
    put_be32(ihdr, picture.height);
    ihdr += static_cast<char>(8);
    ihdr += static_cast<char>(bpp == 4 ? 6 : 2);
    ihdr += std::string(3, '\0');
    std::vector<Chunk> chunks = {{"IHDR", ihdr}};
    // A chunk size of 0 would never advance pos, so it counts as 1; 20000 compressed bytes with
    // 8192 give chunks of 8192, 8192 and 3616.
    const std::size_t step = std::max<std::size_t>(1, options.idat_chunk);
    for (std::size_t pos = 0; pos < compressed.size(); pos += step)
        chunks.push_back({"IDAT", compressed.substr(pos, step)});
    chunks.push_back({"IEND", ""});
    return png_of(chunks);
}

std::vector<Chunk> chunks_of(std::string_view png) {
    std::vector<Chunk> chunks;
    // Skips the 8-byte signature; each chunk costs 12 bytes beyond its data (length, type, CRC),
    // the CRC is not checked, and the loop stops once fewer than 12 bytes remain.
    for (std::size_t pos = 8; pos + 12 <= png.size();) {
        const std::uint32_t length = be32(png.data() + pos);
        chunks.push_back(
            {std::string(png.substr(pos + 4, 4)), std::string(png.substr(pos + 8, length))});
        pos += 12 + length;
    }
    return chunks;
}

std::string chunk_bytes(const Chunk& chunk) {
    std::string out;
    // The length counts the data only, not the type or CRC.
    put_be32(out, static_cast<std::uint32_t>(chunk.data.size()));
    out += chunk.type;
    out += chunk.data;
    put_be32(out, crc_of(chunk));
    return out;
}

std::string png_of(const std::vector<Chunk>& chunks) {
    // The signature is given with its length of 8 bytes.
    std::string out("\x89PNG\r\n\x1a\n", 8);
    for (const Chunk& chunk : chunks) out += chunk_bytes(chunk);
    return out;
}

}  // namespace skyquilt::testing
