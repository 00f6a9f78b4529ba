// Lenient integer conversion.
#include "core/text/lenient_int.hpp"

#include <limits>

namespace skyquilt::text {

std::int32_t lenient_int(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate in 64 bits and stop growing once past the 32-bit range.
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    // limit is 2^31. Once value passes it no digit is added, so value stays below 2^31 * 10 + 10
    // and cannot overflow 64 bits. Allowing exactly 2^31 lets "-2147483648" reach INT32_MIN.
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value <= limit) value = value * 10 + (text[i] - '0');
    }
    if (negative) {
        value = -value;
        if (value < std::numeric_limits<std::int32_t>::min())
            return std::numeric_limits<std::int32_t>::min();
        return static_cast<std::int32_t>(value);
    }
    // Example: "99999999999" stops growing past limit and returns INT32_MAX. "  -12abc" gives -12.
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

}  // namespace skyquilt::text
