// The colour of one hourly count on the chart's blue-green-yellow-red scale.
#pragma once

#include <cstdint>

#include "core/chart/canvas.hpp"

namespace skyquilt::chart {

// Black for -1 (no data); blue at 0 through cyan, green-white and yellow to orange just below
// `maximum`; pure red at or above it, below -1, and for every count >= 0 when maximum is 0.
Rgb count_colour(std::int32_t count, std::int32_t maximum);

// A value rounded to the nearest integer, ties to even (2.5 -> 2, 3.5 -> 4, -0.5 -> 0).
std::int64_t round_half_even(double value);

}  // namespace skyquilt::chart
