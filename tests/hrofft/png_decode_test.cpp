// Picture decoding: every kind of PNG gives the 8-bit RGB level rows of its colours; the
// fast path and libpng give the same rows, and the fast path refuses what libpng refuses.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/hrofft/echo_analysis.hpp"
#include "core/hrofft/picture_limits.hpp"
#include "core/hrofft/picture_reader.hpp"
#include "core/hrofft/png_fast.hpp"
#include "core/hrofft/png_libpng.hpp"
#include "hrofft/test_pictures.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::hrofft {
namespace {

using testing::bytes_of;
using testing::Chunk;
using testing::encode_png;
using testing::encode_raw;
using testing::Picture;
using testing::PngKind;
using testing::PngOptions;
using testing::RawOptions;

// Builds the rows a correct decoder should return. For each of the three levels, the picture row
// kLevelOffsets[i] up from the bottom is used. When that offset is larger than the height, the row
// stays in its default state, which covers pictures lower than the level rows.
LevelRows expected_rows(const Picture& picture) {
    LevelRows rows;
    rows.width = picture.width;
    rows.height = picture.height;
    for (int i = 0; i < 3; ++i) {
        const int y = picture.height - kLevelOffsets[i];
        if (y >= 0) rows.rows[i] = picture.row(y);
    }
    return rows;
}

// A fresh decoder for each call, so no state carries from one case to the next; the rows are
// written into the caller's object.
FastResult fast_decode(const std::string& png, LevelRows& rows) {
    FastPngDecoder decoder;
    return decoder.decode(bytes_of(png), rows);
}

// Each channel rounded to one of `levels` evenly spaced values.
Picture quantised(Picture picture, int levels) {
    // Rounds each channel to the nearest step, then scales back. With levels = 6 and v = 100, (500
    // + 127) / 255 = 2 and 2 * 255 / 5 = 102. Six values per channel give 216 colours, which fit
    // an 8-bit palette; two give 8 colours, which fit a 4-bit one.
    for (auto& v : picture.rgb) {
        const int step = (v * (levels - 1) + 127) / 255;
        v = static_cast<std::uint8_t>(step * 255 / (levels - 1));
    }
    return picture;
}

// Grey from the green channel, at a depth's representable values.
Picture greyed(const Picture& source, int depth) {
    Picture picture = source;
    // Depth 4 gives 16 grey values and depth 1 gives two; 8 and above keep all 256.
    const int levels = depth >= 8 ? 256 : 1 << depth;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            // Only green is read, and the result is written to all three channels, so a grey PNG
            // decoded back to RGB must match it exactly.
            int v = source.at(x, y).g;
            // Same rounding as quantised. At depth 1, v = 127 gives 254 / 255 = 0 and so 0, while
            // v = 128 gives 1 and so 255.
            v = (v * (levels - 1) + 127) / 255 * 255 / (levels - 1);
            const auto g = static_cast<std::uint8_t>(v);
            picture.set(x, y, {g, g, g});
        }
    return picture;
}

// A picture of only dark and lit pixels, or of the four colours dark, lit, white, cyan.
Picture few_colours(int colours) {
    Picture picture(50, 35);
    // The first pattern holds only '.' and 'Y', so two colours fit a 1-bit palette. The second
    // adds 'W' and 'C' for four colours and a 2-bit palette.
    const std::string patterns[] = {"....................YYYY.YY.YYYY..YY...YYY",
                                    "....................YWYYCYY.WWYY..CY...YYY"};
    for (int y = 0; y < picture.height; ++y)
        picture.paint_row(y, patterns[colours > 2 ? 1 : 0].substr(y % 3));
    return picture;
}

// One encoding of a picture; fast says whether the fast path must decode it rather than report
// not_handled.
struct VariantCase {
    const char* name;
    Picture picture;
    PngOptions options;
    bool fast;
};

// Checks each PNG colour type, bit depth, interlacing and transparency option. Every case must
// decode to the rows of the source picture through libpng and through PictureReader, and its echo
// analysis must agree. The fast path must accept only the cases marked true: 8-bit non-interlaced
// RGB, RGBA, and RGB with tRNS.
TEST(PngDecode, every_kind_of_picture_gives_the_rgb_rows_of_its_colours) {
    const Picture colour = testing::spectrogram_picture(70, 45, 7);
    const Picture palette216 = quantised(colour, 6);
    const Picture palette8 = quantised(colour, 2);
    const VariantCase cases[] = {
        {"RGB 8", colour, {}, true},
        {"RGBA 8", colour, {.kind = PngKind::rgba}, true},
        {"RGB 8 interlaced", colour, {.interlaced = true}, false},
        {"RGBA 8 interlaced", colour, {.kind = PngKind::rgba, .interlaced = true}, false},
        {"RGB 16", colour, {.bit_depth = 16}, false},
        {"RGBA 16 interlaced",
         colour,
         {.kind = PngKind::rgba, .bit_depth = 16, .interlaced = true},
         false},
        {"palette 8", palette216, {.kind = PngKind::palette}, false},
        {"palette 8 interlaced", palette216, {.kind = PngKind::palette, .interlaced = true}, false},
        {"palette 4", palette8, {.kind = PngKind::palette, .bit_depth = 4}, false},
        {"palette 2", few_colours(4), {.kind = PngKind::palette, .bit_depth = 2}, false},
        {"palette 1", few_colours(2), {.kind = PngKind::palette, .bit_depth = 1}, false},
        {"grey 8", greyed(colour, 8), {.kind = PngKind::grey}, false},
        {"grey 8 interlaced",
         greyed(colour, 8),
         {.kind = PngKind::grey, .interlaced = true},
         false},
        {"grey 16", greyed(colour, 8), {.kind = PngKind::grey, .bit_depth = 16}, false},
        {"grey 4", greyed(colour, 4), {.kind = PngKind::grey, .bit_depth = 4}, false},
        {"grey 2", greyed(colour, 2), {.kind = PngKind::grey, .bit_depth = 2}, false},
        {"grey 1", greyed(colour, 1), {.kind = PngKind::grey, .bit_depth = 1}, false},
        {"grey and alpha 8", greyed(colour, 8), {.kind = PngKind::grey_alpha}, false},
        {"palette with tRNS", palette216, {.kind = PngKind::palette, .transparency = true}, false},
        {"RGB with tRNS", colour, {.transparency = true}, true},
        {"grey with tRNS", greyed(colour, 8), {.kind = PngKind::grey, .transparency = true}, false},
        {"grey and alpha 16",
         greyed(colour, 8),
         {.kind = PngKind::grey_alpha, .bit_depth = 16},
         false},
    };
    for (const VariantCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string png = encode_png(c.picture, c.options);
        LevelRows fast_rows;
        const FastResult fast = fast_decode(png, fast_rows);
        EXPECT_EQ(fast.outcome, c.fast ? FastOutcome::decoded : FastOutcome::not_handled);
        const LevelRows expected = expected_rows(c.picture);
        EXPECT_EQ(decode_with_libpng(bytes_of(png)), expected);
        PictureReader reader;
        const LevelRows rows = reader.decode(bytes_of(png));
        EXPECT_EQ(rows, expected);
        EXPECT_EQ(analyse_rows(rows), analyse_rows(expected));
    }
}

// Three gamma values, including 1/2.2 and 2.2, must all give the same rows from RGB and palette
// files.
TEST(PngDecode, gamma_in_the_file_is_not_applied) {
    // 238 would pass 240 if a gamma of 1/2.2 were applied towards a display.
    Picture picture(60, 40);
    picture.paint_row(30, "....................YYYY");
    // Pixels 24 to 29 of row 30 are set just under the 240 that the comment above names, so any
    // gamma correction would push them across it.
    for (int x = 24; x < 30; ++x) picture.set(x, 30, {238, 238, 0});
    const LevelRows expected = expected_rows(picture);
    for (double gamma : {0.45455, 1.0, 2.2}) {
        SCOPED_TRACE(gamma);
        const std::string rgb = encode_png(picture, {.gamma = gamma});
        const std::string palette = encode_png(picture, {.kind = PngKind::palette, .gamma = gamma});
        PictureReader reader;
        EXPECT_EQ(reader.decode(bytes_of(rgb)), expected);
        EXPECT_EQ(reader.decode(bytes_of(palette)), expected);
        // The analysis result is fixed, so it must not move with the file's gamma either.
        EXPECT_EQ(analyse_rows(reader.decode(bytes_of(rgb))).results,
                  (EchoResults{1, 0, 0, 4, 0, 0}));
    }
}

// Every filter type, mixes of filters, IDAT chunk sizes and compression levels must be accepted by
// the fast path. Its rows must match both the picture and libpng.
TEST(PngDecode, fast_path_and_libpng_give_the_same_rows_for_every_filter_and_layout) {
    // filters holds PNG filter types 0 to 4 (none, sub, up, average, Paeth). idat_chunk is the
    // byte size of each IDAT chunk, and compression is the zlib level; level 0 gives the
    // stored-block case.
    struct LayoutCase {
        const char* name;
        int width, height, channels;
        std::vector<std::uint8_t> filters;
        std::size_t idat_chunk;
        int compression;
    };
    const LayoutCase cases[] = {
        {"no filter", 70, 45, 3, {0}, 8192, 6},
        {"sub", 70, 45, 3, {1}, 8192, 6},
        {"up", 70, 45, 3, {2}, 8192, 6},
        {"average", 70, 45, 3, {3}, 8192, 6},
        {"paeth", 70, 45, 3, {4}, 8192, 6},
        {"paeth RGBA", 70, 45, 4, {4}, 8192, 6},
        {"mixed", 70, 45, 3, {4, 2, 3, 1, 4, 4, 2, 0, 3}, 8192, 6},
        {"mixed RGBA, one-byte chunks", 33, 31, 4, {3, 4, 2, 1}, 1, 6},
        {"only the first row stands alone", 70, 45, 3, {0, 4, 2, 3, 4, 3, 2}, 8192, 6},
        {"sub far above the level rows", 70, 80, 3, {2, 3, 4, 1, 4, 4, 3, 2, 4, 3, 2, 4}, 100, 9},
        {"stored blocks", 70, 45, 3, {4, 1}, 300, 0},
        {"one column", 1, 40, 3, {3, 4}, 8192, 6},
        {"lower than the level rows", 64, 25, 3, {4, 2}, 8192, 6},
        {"nine rows", 64, 9, 3, {4}, 8192, 6},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture picture = testing::spectrogram_picture(c.width, c.height, 11);
        const std::string png =
            encode_raw(picture, {c.channels, c.filters, c.idat_chunk, c.compression});
        LevelRows fast_rows;
        // ASSERT ends the current case at once if the fast path declines, since its rows would
        // then mean nothing.
        ASSERT_EQ(fast_decode(png, fast_rows).outcome, FastOutcome::decoded);
        EXPECT_EQ(fast_rows, expected_rows(picture));
        EXPECT_EQ(decode_with_libpng(bytes_of(png)), fast_rows);
    }
    // libpng's own choice of filters on a full-size spectrogram.
    for (int filters : {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG,
                        PNG_FILTER_PAETH, PNG_ALL_FILTERS}) {
        SCOPED_TRACE(filters);
        const Picture picture = testing::spectrogram_picture(630, 400, 3);
        const std::string png = encode_png(picture, {.filters = filters});
        LevelRows fast_rows;
        ASSERT_EQ(fast_decode(png, fast_rows).outcome, FastOutcome::decoded);
        EXPECT_EQ(fast_rows, expected_rows(picture));
        EXPECT_EQ(decode_with_libpng(bytes_of(png)), fast_rows);
    }
}

// ---- damaged files ----

std::string base_picture() {
    // The undamaged file every damage case starts from: 64 by 48 RGB, four filters, 500-byte IDAT
    // chunks and zlib level 6.
    return encode_raw(testing::spectrogram_picture(64, 48, 5), {3, {4, 2, 1, 3}, 500, 6});
}

// Keeps the other chunks in order and drops the old IDAT and IEND. It then adds the stream as one
// IDAT, or as two when it is longer than first_chunk, followed by an empty IEND. With first_chunk
// = size - 4, the last four bytes (zlib's Adler-32 checksum) get an IDAT of their own.
std::vector<Chunk> with_zlib_stream(const std::vector<Chunk>& chunks, const std::string& stream,
                                    std::size_t first_chunk) {
    std::vector<Chunk> out;
    for (const Chunk& c : chunks)
        if (c.type != "IDAT" && c.type != "IEND") out.push_back(c);
    out.push_back({"IDAT", stream.substr(0, first_chunk)});
    if (stream.size() > first_chunk) out.push_back({"IDAT", stream.substr(first_chunk)});
    out.push_back({"IEND", ""});
    return out;
}

// The zlib stream is the IDAT data joined in file order.
std::string zlib_stream_of(const std::vector<Chunk>& chunks) {
    std::string stream;
    for (const Chunk& c : chunks)
        if (c.type == "IDAT") stream += c.data;
    return stream;
}

// IHDR is the first chunk, and bytes 4 to 7 of its data hold the height big-endian. For 47 those
// bytes are 0, 0, 0, 0x2F.
std::string with_height(const std::string& png, std::uint32_t height) {
    std::vector<Chunk> chunks = testing::chunks_of(png);
    for (int i = 0; i < 4; ++i) chunks[0].data[4 + i] = static_cast<char>(height >> (24 - 8 * i));
    return testing::png_of(chunks);
}

// Bytes 0 to 3 of the IHDR data hold the width, written the same way after the height.
std::string with_size(const std::string& png, std::uint32_t width, std::uint32_t height) {
    std::vector<Chunk> chunks = testing::chunks_of(with_height(png, height));
    for (int i = 0; i < 4; ++i) chunks[0].data[i] = static_cast<char>(width >> (24 - 8 * i));
    return testing::png_of(chunks);
}

struct DamageCase {
    const char* name;
    std::function<std::string(const std::string&)> damage;
};

// Every damaged file must be reported as corrupt with a message by the fast path, and must throw
// PictureError from both libpng and PictureReader.
TEST(PngDecode, fast_path_refuses_damaged_files_as_libpng_does) {
    const std::string base = base_picture();
    const auto chunks = testing::chunks_of(base);
    const std::string stream = zlib_stream_of(chunks);
    // XOR with 0x10 always changes the byte, so the chunk's CRC can no longer match.
    const auto flip = [](std::string s, std::size_t at) {
        s[at] = static_cast<char>(s[at] ^ 0x10);
        return s;
    };
    // Offsets count an 8-byte signature and an 8-byte chunk header (length and type). The 25 is
    // the whole IHDR: 8 header bytes, 13 data bytes and a 4-byte CRC. The last byte of the file
    // belongs to the IEND CRC.
    const DamageCase cases[] = {
        {"not a PNG", [](const std::string&) { return std::string("GIF89a, not a PNG at all"); }},
        {"IHDR CRC", [&](const std::string& s) { return flip(s, 8 + 8 + 9); }},
        {"IDAT CRC", [&](const std::string& s) { return flip(s, 8 + 25 + 8 + 100); }},
        {"IEND CRC", [&](const std::string& s) { return flip(s, s.size() - 1); }},
        {"compressed data damaged",
         [&](const std::string&) {
             std::string bad = stream;
             // Damages a byte in the middle of the compressed data, not its checksum.
             bad[stream.size() / 2] ^= 0x55;
             return testing::png_of(with_zlib_stream(chunks, bad, 8192));
         }},
        {"zlib checksum",
         [&](const std::string&) {
             std::string bad = stream;
             // The last stream byte belongs to the Adler-32 checksum, so the data inflates but
             // fails its check.
             bad[bad.size() - 1] ^= 0x01;
             return testing::png_of(with_zlib_stream(chunks, bad, 8192));
         }},
        {"zlib checksum in an IDAT of its own",
         [&](const std::string&) {
             std::string bad = stream;
             bad[bad.size() - 1] ^= 0x01;
             return testing::png_of(with_zlib_stream(chunks, bad, bad.size() - 4));
         }},
        {"data after the zlib stream",
         [&](const std::string&) {
             // Two bytes follow the end of the zlib stream inside the IDAT.
             return testing::png_of(with_zlib_stream(chunks, stream + "\x01\x02", 8192));
         }},
        {"zlib stream cut short",
         [&](const std::string&) {
             return testing::png_of(
                 with_zlib_stream(chunks, stream.substr(0, stream.size() - 40), 8192));
         }},
        {"more rows in the data than in the header",
         [&](const std::string& s) { return with_height(s, 47); }},
        {"fewer rows in the data than in the header",
         [&](const std::string& s) { return with_height(s, 49); }},
        {"bad filter type",
         [](const std::string&) {
             // Filter type 5 is outside the 0 to 4 that PNG defines.
             return encode_raw(testing::spectrogram_picture(64, 48, 5), {3, {4, 2, 5, 1}, 500, 6});
         }},
        {"cut inside an IDAT", [](const std::string& s) { return s.substr(0, s.size() / 2); }},
        {"cut before IEND", [](const std::string& s) { return s.substr(0, s.size() - 12); }},
        {"cut inside IEND", [](const std::string& s) { return s.substr(0, s.size() - 3); }},
        {"signature only", [](const std::string& s) { return s.substr(0, 8); }},
        {"wider than the limit", [](const std::string& s) { return with_size(s, 20000, 48); }},
        {"more pixels than the limit",
         [](const std::string& s) { return with_size(s, 5000, 5000); }},
        {"too small a file for its dimensions",
         [](const std::string& s) { return with_size(s, 16000, 1000); }},
    };
    // The same damage function is applied to the same base file for each case.
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string png = c.damage(base);
        LevelRows rows;
        const FastResult fast = fast_decode(png, rows);
        EXPECT_EQ(fast.outcome, FastOutcome::corrupt) << fast.message;
        EXPECT_FALSE(fast.message.empty());
        EXPECT_THROW(decode_with_libpng(bytes_of(png)), PictureError);
        PictureReader reader;
        EXPECT_THROW(reader.decode(bytes_of(png)), PictureError);
    }
}

// libpng's own reason reaches the user, not a generic failure.
TEST(PngDecode, libpng_failures_carry_their_real_reason) {
    // An interlaced palette picture, which the fast path declines, so these reasons come from
    // libpng alone.
    const std::string interlaced = testing::encode_png(
        testing::spectrogram_picture(64, 48, 3), {.kind = PngKind::palette, .interlaced = true});
    const auto flip = [](std::string s, std::size_t at) {
        s[at] = static_cast<char>(s[at] ^ 0x10);
        return s;
    };
    const struct {
        const char* name;
        std::string png;
        const char* reason;
    } cases[] = {
        {"cut inside an IDAT", interlaced.substr(0, interlaced.size() / 2), "truncated"},
        {"IHDR CRC", flip(interlaced, 8 + 8 + 9), "CRC error"},
        {"wider than the limit", with_size(interlaced, 20000, 48), "IHDR"},
        {"not a PNG", "GIF89a, not a PNG at all", "Not a PNG file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // ADD_FAILURE records a decode that should have thrown, and the loop goes on to the next
        // case.
        try {
            decode_with_libpng(bytes_of(c.png));
            ADD_FAILURE() << "decoded";
        } catch (const PictureError& e) {
            // The message only has to contain the reason text, not equal it.
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST(PngDecode, ancillary_chunks_are_skipped_even_with_a_bad_crc) {
    const Picture picture = testing::spectrogram_picture(64, 48, 5);
    auto chunks = testing::chunks_of(encode_raw(picture, {3, {4, 1}, 500, 6}));
    // The length argument keeps the embedded NUL, which a plain C string would end at.
    chunks.insert(chunks.begin() + 1, {"tEXt", std::string("Comment\0HROFFT", 14)});
    // tIME goes just before IEND, so ancillary chunks lie both before and after the image data.
    chunks.insert(chunks.end() - 1, {"tIME", std::string(7, '\1')});
    std::string png = testing::png_of(chunks);
    // 8 + 25 skips the signature and IHDR, and 8 skips the tEXt header, so byte 2 of the tEXt data
    // changes. An ancillary chunk with a bad CRC must still not stop either decoder.
    png[8 + 25 + 8 + 2] ^= 0x20;  // inside the tEXt data: its CRC no longer matches
    LevelRows rows;
    EXPECT_EQ(fast_decode(png, rows).outcome, FastOutcome::decoded);
    EXPECT_EQ(rows, expected_rows(picture));
    EXPECT_EQ(decode_with_libpng(bytes_of(png)), rows);
}

TEST(PngDecode, unusual_layouts_are_left_to_libpng) {
    const Picture picture = testing::spectrogram_picture(64, 48, 5);
    const std::string base = encode_raw(picture, {3, {4, 1}, 500, 6});
    auto chunks = testing::chunks_of(base);
    auto split = chunks;  // an ancillary chunk between two IDAT chunks
    split.insert(split.begin() + 2, {"tEXt", std::string("a\0b", 3)});
    auto extra = chunks;  // an IDAT chunk after the end of the zlib stream
    extra.insert(extra.end() - 1, {"IDAT", "xy"});
    auto palette = chunks;  // a suggested palette in a truecolour picture
    palette.insert(palette.begin() + 1, {"PLTE", std::string(6, '\0')});
    // The fast path must decline every layout. PictureReader must then give the right rows, or, if
    // it throws, libpng must refuse the file too.
    for (const auto& layout : {split, extra, palette}) {
        const std::string png = testing::png_of(layout);
        LevelRows rows;
        EXPECT_EQ(fast_decode(png, rows).outcome, FastOutcome::not_handled);
        PictureReader reader;
        try {
            EXPECT_EQ(reader.decode(bytes_of(png)), expected_rows(picture));
        } catch (const PictureError& e) {
            EXPECT_THROW(decode_with_libpng(bytes_of(png)), PictureError) << e.what();
        }
    }
}

// Random single-byte damage anywhere in the file: whatever the fast path decodes, libpng
// decodes alike, and whatever it refuses, libpng refuses.
TEST(PngDecode, random_damage_is_judged_alike_by_both_paths) {
    // RGBA with five filters, 300-byte IDAT chunks and a leading tEXt chunk, so damage can land in
    // many kinds of byte.
    const Picture picture = testing::spectrogram_picture(40, 34, 9);
    auto chunks = testing::chunks_of(encode_raw(picture, {4, {4, 3, 2, 1, 0}, 300, 6}));
    chunks.insert(chunks.begin() + 1, {"tEXt", std::string("Comment\0HROFFT picture", 22)});
    const std::string base = testing::png_of(chunks);
    // A fixed seed makes every run damage the same bytes.
    std::mt19937 random(1234);
    int decoded = 0, refused = 0;
    FastPngDecoder fast;
    for (int i = 0; i < 3000; ++i) {
        std::string png = base;
        const std::size_t at =
            std::uniform_int_distribution<std::size_t>(0, png.size() - 1)(random);
        // The new value may equal the old one, so some files stay whole.
        png[at] = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
        // Every tenth file is also cut to a random length from 0 to its full size.
        if (i % 10 == 0)
            png.resize(std::uniform_int_distribution<std::size_t>(0, png.size())(random));
        LevelRows rows;
        const FastResult result = fast.decode(bytes_of(png), rows);
        // A not_handled result counts as neither decoded nor refused and is not checked.
        if (result.outcome == FastOutcome::decoded) {
            ++decoded;
            EXPECT_EQ(decode_with_libpng(bytes_of(png)), rows) << "byte " << at;
        } else if (result.outcome == FastOutcome::corrupt) {
            ++refused;
            EXPECT_THROW(decode_with_libpng(bytes_of(png)), PictureError)
                << "byte " << at << ": " << result.message;
        }
    }
    // Both outcomes must occur, or the loop would not have tested the comparison both ways.
    EXPECT_GT(decoded, 0);
    EXPECT_GT(refused, 0);
}

TEST(PngDecode, reading_a_missing_or_oversized_file_is_an_error) {
    PictureReader reader;
    EXPECT_THROW(reader.read("/nonexistent/XY2105041230.PNG"), PictureError);
    testing::TempDir dir;
    const std::filesystem::path big = dir / "XY2105041230.PNG";
    testing::write_bytes(big, base_picture());
    // One byte over the limit is enough to be refused by size.
    std::filesystem::resize_file(big, kMaxPictureFileBytes + 1);  // sparse: quick to make
    try {
        reader.read(big);
        FAIL() << "no error";
    } catch (const PictureError& e) {
        // The size error must be the reason given, not some failure to decode.
        EXPECT_NE(std::string(e.what()).find("larger than"), std::string::npos) << e.what();
    }
    // A folder path must also be refused with PictureError.
    EXPECT_THROW(reader.read(dir.path()), PictureError);  // a folder
}

}  // namespace
}  // namespace skyquilt::hrofft
