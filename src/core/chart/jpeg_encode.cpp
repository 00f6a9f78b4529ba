// JPEG encoding of a canvas through libjpeg(-turbo), straight from its rows into a string.
#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <stdexcept>

#include "core/chart/export.hpp"

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace skyquilt::chart {

namespace {

// libjpeg reports errors by calling error_exit, which must not return: jump back to the
// encoder, which turns it into an exception once no libjpeg frame is on the stack.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void on_error(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Destination writing into a std::string, grown by doubling.
struct StringDestination {
    jpeg_destination_mgr pub;
    std::string* out;
};

void init_destination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<StringDestination*>(cinfo->dest);
    // A quarter of the raw pixels holds the chart's pictures at quality 90 in one piece, so
    // the buffer is neither regrown nor copied while encoding.
    const std::size_t first_guess = std::size_t{cinfo->image_width} * cinfo->image_height * 3 / 4;
    dest->out->resize(std::max({dest->out->capacity(), first_guess, std::size_t{16 * 1024}}));
    dest->pub.next_output_byte = reinterpret_cast<JOCTET*>(dest->out->data());
    dest->pub.free_in_buffer = dest->out->size();
}

boolean empty_output_buffer(j_compress_ptr cinfo) {
    // Called with the whole buffer full.
    auto* dest = reinterpret_cast<StringDestination*>(cinfo->dest);
    const std::size_t used = dest->out->size();
    dest->out->resize(used * 2);
    dest->pub.next_output_byte = reinterpret_cast<JOCTET*>(dest->out->data() + used);
    dest->pub.free_in_buffer = used;
    return TRUE;
}

void term_destination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<StringDestination*>(cinfo->dest);
    dest->out->resize(dest->out->size() - dest->pub.free_in_buffer);
}

// Plain C frame for setjmp: no object with a destructor lives here.
bool compress(const Canvas& canvas, std::string& out, ErrorManager& err) {
    jpeg_compress_struct cinfo;
    StringDestination dest{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = on_error;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    dest.pub.init_destination = init_destination;
    dest.pub.empty_output_buffer = empty_output_buffer;
    dest.pub.term_destination = term_destination;
    dest.out = &out;
    cinfo.dest = &dest.pub;
    cinfo.image_width = static_cast<JDIMENSION>(canvas.width());
    cinfo.image_height = static_cast<JDIMENSION>(canvas.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, kJpegQuality, TRUE);  // baseline tables
    // Full-resolution colour (4:4:4): with the default halved chroma the 6-pixel cells bleed
    // into each other and the red title and coloured labels blur.
    cinfo.comp_info[0].h_samp_factor = 1;
    cinfo.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg takes non-const rows but only reads them.
        auto* row = const_cast<JSAMPLE*>(canvas.data() + cinfo.next_scanline * canvas.stride());
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

void encode_jpeg(const Canvas& canvas, std::string& out) {
    if (canvas.width() == 0 || canvas.height() == 0)
        throw std::invalid_argument("Cannot encode an empty picture as JPEG");
    ErrorManager err{};
    if (!compress(canvas, out, err))
        throw std::runtime_error(std::string("JPEG encoding failed: ") + err.message);
}

std::string encode_jpeg(const Canvas& canvas) {
    std::string out;
    encode_jpeg(canvas, out);
    return out;
}

}  // namespace skyquilt::chart
