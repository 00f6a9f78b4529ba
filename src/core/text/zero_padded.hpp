// Numbers written with leading zeros, as the network's file names and tables want them.
#pragma once

#include <string>

namespace skyquilt::app {

// `value` in decimal with leading zeros up to `width` digits: (7, 2) -> "07", (45, 3) ->
// "045", (2021, 2) -> "2021". A negative value keeps its sign before the digits:
// (-5, 3) -> "-005".
std::string zero_padded(long long value, int width);

}  // namespace skyquilt::app
