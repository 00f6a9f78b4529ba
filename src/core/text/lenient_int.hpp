// The one rule by which every number in a text file or a field becomes an integer.
#pragma once

#include <cstdint>
#include <string_view>

namespace skyquilt::text {

// Leading blanks, an optional sign, then decimal digits up to the first other character.
// No digits give 0; the conversion never fails. Runs of digits beyond the 32-bit range
// saturate at INT32_MAX / INT32_MIN instead of overflowing.
std::int32_t lenient_int(std::string_view text);

}  // namespace skyquilt::text
