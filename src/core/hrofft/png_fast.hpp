// The fast picture decoder for the common HROFFT picture: 8-bit truecolour (RGB or RGBA),
// not interlaced. It inflates with libdeflate and unfilters only the rows it needs.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/hrofft/byte_buffer.hpp"
#include "core/hrofft/level_rows.hpp"

struct libdeflate_decompressor;

namespace skyquilt::hrofft {

enum class FastOutcome {
    decoded,      // the level rows are filled
    not_handled,  // another kind of picture or an unusual layout: ask libpng
    corrupt,      // libpng refuses this file too; the message says why
};

struct FastResult {
    FastOutcome outcome = FastOutcome::not_handled;
    std::string message;
};

// Keeps its inflater and buffers between pictures; one per thread.
class FastPngDecoder {
  public:
    FastPngDecoder();
    ~FastPngDecoder();
    FastPngDecoder(const FastPngDecoder&) = delete;
    FastPngDecoder& operator=(const FastPngDecoder&) = delete;

    // Checks everything libpng checks on the way to the pixels: the critical chunks' CRCs,
    // the zlib stream with its checksum, the filter types and the end of the file. Whatever
    // libpng would merely warn about, or treat in ways of its own, is left to it. One known
    // difference: libdeflate accepts a Huffman code with a single one-bit codeword, which
    // zlib refuses once the unused codeword is read; the stream's checksum still holds.
    FastResult decode(std::span<const std::uint8_t> file, LevelRows& rows);

    struct Header {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        unsigned channels = 0;
    };

  private:
    struct Idat {
        std::size_t offset;
        std::uint32_t length;
    };
    // The steps of decode, in order; each outcome other than `decoded` ends the decoding.
    // The chunks: the header read, the IDAT chunks found and every CRC checked.
    FastResult read_chunks(std::span<const std::uint8_t> file, Header& header);
    // The IDAT data inflated to the rows, each behind its filter byte.
    FastResult inflate(std::span<const std::uint8_t> file, std::size_t raw_size);
    FastResult check_filter_types(const Header& header, std::size_t stride) const;
    // Only the rows the level rows depend on.
    void unfilter_level_rows(const Header& header, std::size_t stride);
    void copy_level_rows(const Header& header, std::size_t stride, LevelRows& rows) const;

    libdeflate_decompressor* inflater_;
    std::vector<Idat> idats_;
    ByteBuffer joined_;                // the IDAT data when it spans several chunks
    ByteBuffer raw_;                   // the inflated rows, each behind its filter byte
    std::vector<std::uint8_t> zeros_;  // the row above the first row
};

}  // namespace skyquilt::hrofft
