// PNG encoding of a canvas through libpng, straight from its rows into a string.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <stdexcept>

#include "core/chart/export.hpp"

namespace skyquilt::chart {

namespace {

struct ErrorState {
    char message[256];
};

void on_error(png_structp png, png_const_charp message) {
    auto* state = static_cast<ErrorState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message);
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void write_bytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

void flush(png_structp) {}

// Plain C frame for setjmp: no object with a destructor lives here.
bool compress(const Canvas& canvas, std::string& out, ErrorState& state) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, on_error, on_warning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, write_bytes, flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.width()),
                 static_cast<png_uint_32>(canvas.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The chart is flat colour in long runs: row filters find nothing to gain there and
    // zlib's fastest level already finds the runs. This is several times faster than the
    // defaults, for a file of about 9 KB instead of 6 KB.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    for (int y = 0; y < canvas.height(); ++y)
        png_write_row(png, canvas.data() + static_cast<std::size_t>(y) * canvas.stride());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

void encode_png(const Canvas& canvas, std::string& out) {
    if (canvas.width() == 0 || canvas.height() == 0)
        throw std::invalid_argument("Cannot encode an empty picture as PNG");
    out.clear();
    out.reserve(canvas.byte_count() / 8);  // the chart compresses to well under this
    ErrorState state{};
    std::snprintf(state.message, sizeof state.message, "out of memory");
    if (!compress(canvas, out, state))
        throw std::runtime_error(std::string("PNG encoding failed: ") + state.message);
}

std::string encode_png(const Canvas& canvas) {
    std::string out;
    encode_png(canvas, out);
    return out;
}

}  // namespace skyquilt::chart
