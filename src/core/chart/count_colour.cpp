// The count-to-colour scale: three exponential ramps around x = 4/3 and 8/3.
#include "core/chart/count_colour.hpp"

#include <cmath>

namespace skyquilt::chart {

std::int64_t round_half_even(double value) {
    // nearbyint rounds in the current mode; the program never leaves the default,
    // to-nearest with ties to even.
    return static_cast<std::int64_t>(std::nearbyint(value));
}

namespace {

// E(c) = rnd(255 * e^-|x - c|), the ramp centred on c.
std::uint8_t ramp(float x, double c) {
    return static_cast<std::uint8_t>(round_half_even(255.0 * std::exp(-std::fabs(x - c))));
}

}  // namespace

Rgb count_colour(std::int32_t count, std::int32_t maximum) {
    if (count == -1) return kBlack;
    // The thirds are compared exactly: a < b/3 is 3a < b, in 64 bits so nothing overflows.
    const std::int64_t a3 = 3 * static_cast<std::int64_t>(count);
    const std::int64_t b = maximum;
    if (count < 0 || count >= maximum) return kRed;  // a < -1, a >= b, and b <= 0 for a >= 0
    // Here 0 <= a < b, so b > 0. 4a is formed in double: 4a overflows 32 bits for large a.
    const auto x = static_cast<float>(4.0 * count / static_cast<double>(maximum));
    constexpr double kLow = 4.0 / 3.0;
    constexpr double kHigh = 8.0 / 3.0;
    if (a3 < b) return Rgb{0, ramp(x, kLow), 255};
    if (a3 < 2 * b) return Rgb{ramp(x, kHigh), 255, ramp(x, kLow)};
    return Rgb{255, ramp(x, kHigh), 0};
}

}  // namespace skyquilt::chart
