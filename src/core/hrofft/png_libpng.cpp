// The general picture decoder on libpng. libpng reports errors by longjmp, so the functions
// that call it keep no C++ objects with destructors in their own frames.
#include "core/hrofft/png_libpng.hpp"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "core/hrofft/picture_limits.hpp"

namespace skyquilt::hrofft {

namespace {

constexpr std::size_t kMessageSize = 256;
constexpr png_uint_32 kMaxAncillaryChunks = 32;
constexpr png_alloc_size_t kMaxChunkBytes = 1024 * 1024;
constexpr char kTruncated[] = "the file is truncated (it may still be being written)";

struct Session {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
    char message[kMessageSize] = {};
    png_structp png = nullptr;
    png_infop info = nullptr;
    LevelRows* rows = nullptr;
    std::vector<std::uint8_t>* image = nullptr;  // the whole picture, for interlaced ones
};

void set_message(Session& session, const char* message) {
    if (message == session.message) return;
    std::strncpy(session.message, message, kMessageSize - 1);
    session.message[kMessageSize - 1] = '\0';
}

[[noreturn]] void on_error(png_structp png, png_const_charp message) {
    set_message(*static_cast<Session*>(png_get_error_ptr(png)), message);
    png_longjmp(png, 1);
}

void on_warning(png_structp png, png_const_charp message) {
    // libpng only warns when the image data turns out damaged after the last row (a wrong
    // checksum, data beyond the image); such a file is as damaged as one that shows it
    // earlier. Warnings about ancillary chunks are ignored, as libpng ignores the chunks.
    if (std::strncmp(message, "IDAT: ", 6) == 0) on_error(png, message);
}

void on_read(png_structp png, png_bytep out, std::size_t count) {
    auto& session = *static_cast<Session*>(png_get_io_ptr(png));
    if (session.size - session.pos < count) png_error(png, kTruncated);
    std::memcpy(out, session.data + session.pos, count);
    session.pos += count;
}

int channels_of(int colour_type) {
    switch (colour_type) {
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB:
            return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return 4;
        default:
            return 1;
    }
}

constexpr std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
           std::uint32_t{p[3]};
}

// The bytes of the filtered rows a picture's header declares, filter bytes included: what
// its zlib stream must inflate to. 0 when the header cannot be read here (libpng judges).
std::uint64_t declared_data_size(std::span<const std::uint8_t> file) {
    constexpr std::size_t kIhdrData = 8 + 8;  // signature, length and type
    if (file.size() < kIhdrData + 13 || std::memcmp(file.data() + 12, "IHDR", 4) != 0) return 0;
    const std::uint8_t* ihdr = file.data() + kIhdrData;
    const std::uint64_t width = be32(ihdr), height = be32(ihdr + 4);
    const int depth = ihdr[8], colour = ihdr[9], interlace = ihdr[12];
    const std::uint64_t bits = std::uint64_t(depth) * channels_of(colour);
    const auto bytes = [bits](std::uint64_t w, std::uint64_t h) {
        return w == 0 ? 0 : h * (1 + (w * bits + 7) / 8);
    };
    if (!interlace) return bytes(width, height);
    // Adam7: seven passes over sub-pictures, each row behind its filter byte.
    constexpr int kStart[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
    constexpr int kStep[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
    std::uint64_t total = 0;
    for (int p = 0; p < 7; ++p) {
        const std::uint64_t w = width > std::uint64_t(kStart[p][0])
                                    ? (width - kStart[p][0] + kStep[p][0] - 1) / kStep[p][0]
                                    : 0;
        const std::uint64_t h = height > std::uint64_t(kStart[p][1])
                                    ? (height - kStart[p][1] + kStep[p][1] - 1) / kStep[p][1]
                                    : 0;
        total += bytes(w, h);
    }
    return total;
}

// Whether the IDAT chunks' zlib stream inflates to more than `declared` bytes. libpng reads
// the rows, then inflates whatever follows them to the stream's end to see that nothing
// does: a small file can make that gigabytes of zeros, seconds to minutes of work for a
// picture refused in the end. Inflating here stops one byte past the declared size.
bool inflates_past(std::span<const std::uint8_t> file, std::uint64_t declared) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    std::vector<std::uint8_t> scratch(std::min<std::uint64_t>(declared + 1, 1 << 16));
    std::uint64_t produced = 0;
    bool past = false, ended = false;
    for (std::size_t pos = 8; !past && !ended && file.size() - pos >= 12;) {
        const std::uint32_t length = be32(file.data() + pos);
        if (length > file.size() - pos - 12) break;
        const std::uint8_t* data = file.data() + pos + 8;
        if (std::memcmp(file.data() + pos + 4, "IDAT", 4) == 0) {
            z.next_in = const_cast<Bytef*>(data);
            z.avail_in = length;
            while (z.avail_in > 0 && !past) {
                z.next_out = scratch.data();
                z.avail_out = static_cast<uInt>(
                    std::min<std::uint64_t>(scratch.size(), declared + 1 - produced));
                const int result = inflate(&z, Z_NO_FLUSH);
                produced += z.next_out - scratch.data();
                past = produced > declared;
                if (result != Z_OK) {
                    ended = true;  // the stream's end, or damage that libpng will report
                    break;
                }
            }
        } else if (std::memcmp(file.data() + pos + 4, "IEND", 4) == 0) {
            break;
        }
        pos += std::size_t{length} + 12;
    }
    inflateEnd(&z);
    return past;
}

void keep_level_row(Session& s, int y, const std::uint8_t* row) {
    const int level = s.rows->level_of_row(y);
    if (level < 0) return;
    s.rows->rows[level].assign(row, row + std::size_t(s.rows->width) * 3);
}

// Converts every kind of picture to 8-bit RGB without alpha; returns the passes to read.
int set_transformations(png_structp png, int colour_type, int bit_depth) {
    if (colour_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if ((colour_type & PNG_COLOR_MASK_COLOR) == 0) {
        if (bit_depth < 8) png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
    }
    if (bit_depth == 16) png_set_scale_16(png);
    png_set_strip_alpha(png);
    return png_set_interlace_handling(png);
}

// Puts the reason in the session's message when the picture is refused for its size. Kept
// out of read_picture so that no std::string lives in the frame libpng may jump out of.
bool refused_for_size(Session& s, png_uint_32 width, png_uint_32 height, int bit_depth,
                      int colour_type) {
    const unsigned bits = static_cast<unsigned>(bit_depth * channels_of(colour_type));
    auto problem = dimension_problem(width, height);
    if (!problem) problem = size_problem(width, height, bits, s.size);
    if (problem) set_message(s, problem->c_str());
    return problem.has_value();
}

bool read_picture(Session& s) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_set_user_limits(s.png, kMaxPictureSide, kMaxPictureSide);
    // Ancillary chunks are of no use here: few, and small, so that a compressed text or
    // colour profile cannot cost more than the picture.
    png_set_chunk_cache_max(s.png, kMaxAncillaryChunks);
    png_set_chunk_malloc_max(s.png, kMaxChunkBytes);
    png_set_read_fn(s.png, &s, on_read);
    png_read_info(s.png, s.info);
    png_uint_32 width = 0, height = 0;
    int bit_depth = 0, colour_type = 0, interlace = 0;
    png_get_IHDR(s.png, s.info, &width, &height, &bit_depth, &colour_type, &interlace, nullptr,
                 nullptr);
    if (refused_for_size(s, width, height, bit_depth, colour_type)) png_error(s.png, s.message);
    const int passes = set_transformations(s.png, colour_type, bit_depth);
    png_read_update_info(s.png, s.info);
    const std::size_t row_bytes = std::size_t{width} * 3;
    if (png_get_rowbytes(s.png, s.info) != row_bytes)
        png_error(s.png, "unexpected row size after conversion to RGB");
    s.rows->width = static_cast<int>(width);
    s.rows->height = static_cast<int>(height);
    // Non-interlaced pictures are read row by row through one row of the buffer; interlaced
    // ones need the whole picture, each pass refining the rows of the one before.
    s.image->resize(passes > 1 ? row_bytes * height : row_bytes);
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            std::uint8_t* row = s.image->data() + (passes > 1 ? row_bytes * y : 0);
            png_read_row(s.png, row, nullptr);
            if (passes == 1) keep_level_row(s, static_cast<int>(y), row);
        }
    }
    if (passes > 1)
        for (png_uint_32 y = 0; y < height; ++y)
            keep_level_row(s, static_cast<int>(y), s.image->data() + row_bytes * y);
    png_read_end(s.png, nullptr);
    return true;
}

}  // namespace

LevelRows decode_with_libpng(std::span<const std::uint8_t> file) {
    if (const std::uint64_t declared = declared_data_size(file);
        declared > 0 && inflates_past(file, declared))
        throw PictureError("IDAT: Too much image data");
    LevelRows rows;
    std::vector<std::uint8_t> image;
    Session session;
    session.data = file.data();
    session.size = file.size();
    session.rows = &rows;
    session.image = &image;
    session.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &session, on_error, on_warning);
    if (!session.png) throw PictureError("cannot start the PNG reader");
    session.info = png_create_info_struct(session.png);
    // png_destroy_read_struct clears the pointers it is given: whether the reader started
    // must be known before.
    const bool started = session.info != nullptr;
    const bool ok = started && read_picture(session);
    png_destroy_read_struct(&session.png, started ? &session.info : nullptr, nullptr);
    if (!ok) throw PictureError(started ? session.message : "cannot start the PNG reader");
    return rows;
}

}  // namespace skyquilt::hrofft
