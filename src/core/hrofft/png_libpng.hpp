// The general picture decoder: libpng for every kind of PNG, converted to 8-bit RGB.
#pragma once

#include <cstdint>
#include <span>

#include "core/hrofft/level_rows.hpp"

namespace skyquilt::hrofft {

// Palette, grey and 16-bit pictures become 8-bit RGB; alpha is dropped, not composed, so a
// picture gives the results its colours give in truecolour. Stored values are used as they
// are: a gamma value in the file is not applied. Every row is read and the file is read to
// its end, so a damaged zlib stream is refused like a damaged chunk.
// Throws PictureError with libpng's message when the file cannot be read.
LevelRows decode_with_libpng(std::span<const std::uint8_t> file);

}  // namespace skyquilt::hrofft
