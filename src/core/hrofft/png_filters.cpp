// Undoing PNG's per-row filters. Sub, Average and Paeth depend on the pixel to the left;
// keeping each channel's left value in a register, with the pixel size known at compile
// time for the common 3- and 4-byte pixels, avoids waiting on the byte just stored.
#include "core/hrofft/png_filters.hpp"

#include <cstdlib>

namespace skyquilt::hrofft {

namespace {

int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// `Bpp` 0 means the pixel size is only known at run time.
template <std::size_t Bpp>
void unfilter(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* above,
              std::size_t row_bytes, std::size_t bpp_at_run_time) {
    constexpr std::size_t kMaxBpp = 8;
    const std::size_t bpp = Bpp ? Bpp : bpp_at_run_time;
    int left[kMaxBpp] = {}, upper_left[kMaxBpp] = {};
    switch (filter) {
        case kFilterSub:
            for (std::size_t i = 0; i + bpp <= row_bytes; i += bpp)
                for (std::size_t c = 0; c < bpp; ++c) {
                    left[c] = static_cast<std::uint8_t>(row[i + c] + left[c]);
                    row[i + c] = static_cast<std::uint8_t>(left[c]);
                }
            break;
        case kFilterUp:
            for (std::size_t i = 0; i < row_bytes; ++i) row[i] += above[i];
            break;
        case kFilterAverage:
            for (std::size_t i = 0; i + bpp <= row_bytes; i += bpp)
                for (std::size_t c = 0; c < bpp; ++c) {
                    left[c] =
                        static_cast<std::uint8_t>(row[i + c] + ((left[c] + above[i + c]) >> 1));
                    row[i + c] = static_cast<std::uint8_t>(left[c]);
                }
            break;
        case kFilterPaeth:
            for (std::size_t i = 0; i + bpp <= row_bytes; i += bpp)
                for (std::size_t c = 0; c < bpp; ++c) {
                    const int up = above[i + c];
                    left[c] =
                        static_cast<std::uint8_t>(row[i + c] + paeth(left[c], up, upper_left[c]));
                    upper_left[c] = up;
                    row[i + c] = static_cast<std::uint8_t>(left[c]);
                }
            break;
        default:
            break;
    }
}

}  // namespace

void unfilter_row(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* above,
                  std::size_t row_bytes, std::size_t bpp) {
    switch (bpp) {
        case 3:
            unfilter<3>(filter, row, above, row_bytes, bpp);
            break;
        case 4:
            unfilter<4>(filter, row, above, row_bytes, bpp);
            break;
        default:
            unfilter<0>(filter, row, above, row_bytes, bpp);
            break;
    }
}

}  // namespace skyquilt::hrofft
