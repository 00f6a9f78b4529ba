// Undoing PNG's per-row filters (None, Sub, Up, Average, Paeth).
#pragma once

#include <cstddef>
#include <cstdint>

namespace skyquilt::hrofft {

inline constexpr std::uint8_t kFilterNone = 0;
inline constexpr std::uint8_t kFilterSub = 1;
inline constexpr std::uint8_t kFilterUp = 2;
inline constexpr std::uint8_t kFilterAverage = 3;
inline constexpr std::uint8_t kFilterPaeth = 4;

// None and Sub rebuild a row from the row alone; the others also read the row above.
constexpr bool filter_ignores_row_above(std::uint8_t filter) { return filter <= kFilterSub; }

// Unfilters `row` in place; `above` is the unfiltered row above (all zero for the first row)
// and `bpp` the bytes per pixel (1-8; `row_bytes` a multiple of it). `filter` must be 0-4.
void unfilter_row(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* above,
                  std::size_t row_bytes, std::size_t bpp);

}  // namespace skyquilt::hrofft
