// Test-side JPEG and PNG decoding through libjpeg and libpng's simplified API.
#include "image_files.hpp"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace skyquilt::testing {

namespace {

// libjpeg receives &err.pub through cinfo->err, and jpeg_fail casts that pointer back to
// JpegError. The cast is valid only because `pub` is the first member.
struct JpegError {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// Replaces libjpeg's default error_exit, which ends the process, with a jump back to the setjmp in
// read_jpeg.
void jpeg_fail(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

bool read_jpeg(std::string_view bytes, DecodedJpeg& out) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = jpeg_fail;
    // setjmp returns 0 on the first pass. After jpeg_fail jumps here it returns 1, and the
    // decompressor is destroyed before false is returned.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    // The component count, the sampling factors of up to three components and the tables in slots
    // 0 and 1 are read from the header before decoding. An absent table leaves its entry in
    // out.quant as it was.
    out.components = cinfo.num_components;
    for (int c = 0; c < cinfo.num_components && c < 3; ++c) {
        out.h_samp[c] = cinfo.comp_info[c].h_samp_factor;
        out.v_samp[c] = cinfo.comp_info[c].v_samp_factor;
    }
    for (int t = 0; t < 2; ++t)
        if (cinfo.quant_tbl_ptrs[t])
            for (int k = 0; k < 64; ++k) out.quant[t][k] = cinfo.quant_tbl_ptrs[t]->quantval[k];
    // RGB output is requested so each decoded row matches the Canvas's 3-byte pixels whatever the
    // file's own colour space.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    out.pixels =
        chart::Canvas(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
    while (cinfo.output_scanline < cinfo.output_height) {
        // Each scanline is decoded straight into its canvas row; output_scanline advances by one
        // per call.
        JSAMPROW row = out.pixels.data() + cinfo.output_scanline * out.pixels.stride();
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

}  // namespace

DecodedJpeg decode_jpeg(std::string_view bytes) {
    DecodedJpeg out;
    if (!read_jpeg(bytes, out)) throw std::runtime_error("not a readable JPEG");
    return out;
}

std::set<int> jpeg_markers(std::string_view bytes) {
    std::set<int> markers;
    // Each segment is 0xFF, an id and a big-endian length that counts its own two bytes, so a
    // segment at 2 with length 16 puts the next one at 20. The walk stops at start of scan, where
    // coded data follows, at a byte that is not 0xFF, or with fewer than 4 bytes left.
    std::size_t i = 2;  // after SOI
    while (i + 4 <= bytes.size() && static_cast<unsigned char>(bytes[i]) == 0xFF) {
        const int marker = static_cast<unsigned char>(bytes[i + 1]);
        markers.insert(marker);
        if (marker == 0xDA) break;  // start of scan
        const std::size_t length = (static_cast<unsigned char>(bytes[i + 2]) << 8) |
                                   static_cast<unsigned char>(bytes[i + 3]);
        i += 2 + length;
    }
    return markers;
}

// A compressor is set up only to read the tables jpeg_set_quality builds; nothing is compressed.
// Slot 0 is luminance and slot 1 chrominance, and TRUE keeps the values within the baseline range.
std::array<std::uint16_t, 64> libjpeg_quality_table(int which, int quality) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    cinfo.in_color_space = JCS_RGB;
    cinfo.input_components = 3;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    std::array<std::uint16_t, 64> table{};
    for (int k = 0; k < 64; ++k) table[k] = cinfo.quant_tbl_ptrs[which]->quantval[k];
    jpeg_destroy_compress(&cinfo);
    return table;
}

DecodedPng decode_png(std::string_view bytes) {
    // The header's own depth and colour type, read before the simplified API converts.
    if (bytes.size() < 33 || bytes.substr(1, 3) != "PNG") throw std::runtime_error("not a PNG");
    DecodedPng out;
    out.bit_depth = static_cast<unsigned char>(bytes[24]);
    out.colour_type = static_cast<unsigned char>(bytes[25]);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        throw std::runtime_error(std::string("PNG: ") + image.message);
    // The simplified API converts to 8-bit RGB without alpha. A row stride of 0 asks for unpadded
    // rows, matching the Canvas layout.
    image.format = PNG_FORMAT_RGB;
    // The canvas is sized from the header before finish_read fills it.
    out.pixels = chart::Canvas(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr))
        throw std::runtime_error(std::string("PNG: ") + image.message);
    return out;
}

}  // namespace skyquilt::testing
