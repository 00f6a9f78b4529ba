// Reading a picture file to its level rows: the fast decoder, or libpng where it declines.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "core/hrofft/byte_buffer.hpp"
#include "core/hrofft/level_rows.hpp"
#include "core/hrofft/png_fast.hpp"

namespace skyquilt::hrofft {

// Keeps its buffers between pictures; one per thread.
class PictureReader {
  public:
    // Throws PictureError when the bytes are not a readable PNG picture.
    LevelRows decode(std::span<const std::uint8_t> file);
    // Throws PictureError when the file cannot be read, is larger than kMaxPictureFileBytes
    // or is not a readable PNG picture.
    LevelRows read(const std::filesystem::path& path);

  private:
    FastPngDecoder fast_;
    ByteBuffer bytes_;  // the file; never shrinks
};

}  // namespace skyquilt::hrofft
