// The fast picture decoder: chunk walk, one libdeflate inflate, partial unfiltering, and the
// level rows copied out.
#include "core/hrofft/png_fast.hpp"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "core/hrofft/picture_limits.hpp"
#include "core/hrofft/png_filters.hpp"

namespace skyquilt::hrofft {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr std::uint32_t kIHDR = 0x49484452;
constexpr std::uint32_t kIDAT = 0x49444154;
constexpr std::uint32_t kIEND = 0x49454E44;
// libpng refuses chunks longer than its chunk allocation limit; such files are left to it.
constexpr std::uint32_t kLibpngChunkLimit = 8000000;
constexpr std::uint8_t kColourRgb = 2;
constexpr std::uint8_t kColourRgba = 6;

std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
           std::uint32_t{p[3]};
}

bool is_letter(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool letters_only(const std::uint8_t* type) {
    return is_letter(type[0]) && is_letter(type[1]) && is_letter(type[2]) && is_letter(type[3]);
}

// A chunk whose name starts with a capital letter is critical: libpng cannot skip it.
bool is_critical(const std::uint8_t* type) { return (type[0] & 0x20) == 0; }

// `chunk` points at the chunk's length field; the CRC covers the type and the data.
bool crc_matches(const std::uint8_t* chunk, std::uint32_t length) {
    const std::uint32_t crc = libdeflate_crc32(0, chunk + 4, std::size_t{length} + 4);
    return crc == be32(chunk + 8 + length);
}

FastResult corrupt(std::string message) { return {FastOutcome::corrupt, std::move(message)}; }
FastResult not_handled() { return {FastOutcome::not_handled, {}}; }

const char* const kTruncated = "the file is truncated (it may still be being written)";

// The picture's header if the fast path handles its kind; otherwise an outcome to return.
FastResult read_header(const std::uint8_t* data, std::uint64_t file_size,
                       FastPngDecoder::Header& header) {
    const std::uint32_t width = be32(data);
    const std::uint32_t height = be32(data + 4);
    const std::uint8_t depth = data[8], colour = data[9];
    const std::uint8_t compression = data[10], filter = data[11], interlace = data[12];
    // libpng words its own refusal of a zero or out-of-range dimension.
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return not_handled();
    if (auto problem = dimension_problem(width, height)) return corrupt(*problem);
    if (depth != 8 || (colour != kColourRgb && colour != kColourRgba) || compression != 0 ||
        filter != 0 || interlace != 0)
        return not_handled();
    header = {width, height, colour == kColourRgb ? 3u : 4u};
    if (auto problem = size_problem(width, height, 8 * header.channels, file_size))
        return corrupt(*problem);
    return {FastOutcome::decoded, {}};
}

}  // namespace

FastPngDecoder::FastPngDecoder() : inflater_(libdeflate_alloc_decompressor()) {
    if (!inflater_) throw std::bad_alloc();
}

FastPngDecoder::~FastPngDecoder() { libdeflate_free_decompressor(inflater_); }

FastResult FastPngDecoder::decode(std::span<const std::uint8_t> file, LevelRows& rows) {
    rows = {};
    Header header;
    FastResult result = read_chunks(file, header);
    if (result.outcome != FastOutcome::decoded) return result;
    const std::size_t stride = 1 + std::size_t{header.width} * header.channels;
    result = inflate(file, stride * header.height);
    if (result.outcome != FastOutcome::decoded) return result;
    result = check_filter_types(header, stride);
    if (result.outcome != FastOutcome::decoded) return result;
    unfilter_level_rows(header, stride);
    copy_level_rows(header, stride, rows);
    return result;
}

FastResult FastPngDecoder::read_chunks(std::span<const std::uint8_t> file, Header& header) {
    idats_.clear();
    const std::uint8_t* p = file.data();
    const std::size_t size = file.size();
    if (size < kSignature.size() || std::memcmp(p, kSignature.data(), kSignature.size()) != 0)
        return corrupt("not a PNG picture");
    bool have_header = false;
    bool chunk_after_idat = false;
    for (std::size_t pos = kSignature.size();;) {
        if (size - pos < 8) return corrupt(kTruncated);
        const std::uint32_t length = be32(p + pos);
        const std::uint8_t* type_bytes = p + pos + 4;
        const std::uint32_t type = be32(type_bytes);
        if (length > kLibpngChunkLimit || !letters_only(type_bytes)) return not_handled();
        if (size - pos - 8 < std::uint64_t{length} + 4) return corrupt(kTruncated);
        const std::size_t data = pos + 8;
        if (!have_header) {
            if (type != kIHDR || length != 13) return not_handled();
            if (!crc_matches(p + pos, length)) return corrupt("IHDR: CRC error");
            FastResult header_result = read_header(p + data, size, header);
            if (header_result.outcome != FastOutcome::decoded) return header_result;
            have_header = true;
        } else if (type == kIDAT) {
            if (chunk_after_idat) return not_handled();
            if (!crc_matches(p + pos, length)) return corrupt("IDAT: CRC error");
            idats_.push_back({data, length});
        } else if (type == kIEND) {
            if (idats_.empty() || length != 0) return not_handled();
            if (!crc_matches(p + pos, length)) return corrupt("IEND: CRC error");
            return {FastOutcome::decoded, {}};
        } else if (is_critical(type_bytes)) {
            return not_handled();
        } else if (!idats_.empty()) {
            // Ancillary chunks are skipped unread, as libpng does with their CRC errors.
            chunk_after_idat = true;
        }
        pos = data + length + 4;
    }
}

FastResult FastPngDecoder::check_filter_types(const Header& header, std::size_t stride) const {
    // libpng reads every row, so every row's filter type must be valid.
    const std::uint8_t* raw = raw_.data();
    for (std::uint32_t y = 0; y < header.height; ++y)
        if (raw[y * stride] > kFilterPaeth) return corrupt("bad adaptive filter value");
    return {FastOutcome::decoded, {}};
}

void FastPngDecoder::unfilter_level_rows(const Header& header, std::size_t stride) {
    const int height = static_cast<int>(header.height);
    int top = height, bottom = -1;
    for (int offset : kLevelOffsets) {
        const int y = height - offset;
        if (y < 0) continue;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    if (bottom < 0) return;
    // Unfiltering starts at the last row above the top level row that does not look at its
    // upper neighbour; the rows above it need not be unfiltered at all.
    std::uint8_t* raw = raw_.data();
    int start = top;
    while (start > 0 && !filter_ignores_row_above(raw[start * stride])) --start;
    const std::size_t row_bytes = stride - 1;
    // Only the first row reads it, and only when it is unfiltered; sized once.
    if (start == 0 && zeros_.size() != row_bytes) zeros_.assign(row_bytes, 0);
    for (int y = start; y <= bottom; ++y) {
        std::uint8_t* row = raw + y * stride;
        // The first row's upper neighbour is all zero; the start row does not read it.
        const std::uint8_t* above = y > 0 ? row - stride + 1 : zeros_.data();
        unfilter_row(row[0], row + 1, above, row_bytes, header.channels);
    }
}

void FastPngDecoder::copy_level_rows(const Header& header, std::size_t stride,
                                     LevelRows& rows) const {
    rows.width = static_cast<int>(header.width);
    rows.height = static_cast<int>(header.height);
    for (int i = 0; i < 3; ++i) {
        const int y = rows.height - kLevelOffsets[i];
        if (y < 0) continue;
        const std::uint8_t* row = raw_.data() + y * stride + 1;
        auto& out = rows.rows[i];
        out.resize(std::size_t{header.width} * 3);
        for (std::uint32_t x = 0; x < header.width; ++x)
            std::memcpy(&out[x * 3], row + x * header.channels, 3);
    }
}

FastResult FastPngDecoder::inflate(std::span<const std::uint8_t> file, std::size_t raw_size) {
    std::span<const std::uint8_t> input;
    if (idats_.size() == 1) {
        input = file.subspan(idats_[0].offset, idats_[0].length);
    } else {
        std::size_t total = 0;
        for (const Idat& idat : idats_) total += idat.length;
        std::uint8_t* joined = joined_.reserve(total);
        for (const Idat& idat : idats_) {
            std::memcpy(joined, file.data() + idat.offset, idat.length);
            joined += idat.length;
        }
        input = std::span<const std::uint8_t>(joined_.data(), total);
    }
    // A zlib header that declares a window smaller than the picture's data lets zlib, and so
    // libpng, refuse distances that libdeflate would follow: leave such streams to libpng.
    if (input.size() >= 2 && (input[0] & 0x0F) == 8 && (input[0] >> 4) < 7 &&
        raw_size > (std::size_t{1} << ((input[0] >> 4) + 8)))
        return not_handled();
    // Sized from the header once; every byte used is written by the inflate.
    std::uint8_t* raw = raw_.reserve(raw_size);
    std::size_t in_used = 0, out_size = 0;
    switch (libdeflate_zlib_decompress_ex(inflater_, input.data(), input.size(), raw, raw_size,
                                          &in_used, &out_size)) {
        case LIBDEFLATE_SUCCESS:
            break;
        case LIBDEFLATE_INSUFFICIENT_SPACE:
            return corrupt("IDAT: Too much image data");
        default:
            return corrupt("IDAT: the compressed data or its checksum is damaged");
    }
    if (out_size < raw_size) return corrupt("Not enough image data");
    if (in_used < input.size()) {
        // Bytes left in the chunk where the stream ends are an error for libpng; whole IDAT
        // chunks after it are a matter of libpng's own rules.
        std::size_t end = 0, i = 0;
        for (; i < idats_.size(); ++i) {
            end += idats_[i].length;
            if (end >= in_used) break;
        }
        if (end > in_used) return corrupt("IDAT: Extra compressed data");
        for (++i; i < idats_.size(); ++i)
            if (idats_[i].length > 0) return not_handled();
    }
    return {FastOutcome::decoded, {}};
}

}  // namespace skyquilt::hrofft
