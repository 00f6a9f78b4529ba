// The general picture decoder on libpng. libpng reports errors by longjmp, so the functions
// that call it keep no C++ objects with destructors in their own frames.
#include "core/hrofft/png_libpng.hpp"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "core/hrofft/picture_limits.hpp"

namespace skyquilt::hrofft {

namespace {

constexpr std::size_t kMessageSize = 256;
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
