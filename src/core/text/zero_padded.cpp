// Leading zeros.
#include "core/text/zero_padded.hpp"

namespace skyquilt::app {

std::string zero_padded(long long value, int width) {
    // The magnitude as unsigned, so that the most negative value has its digits too.
    const unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
    std::string digits = std::to_string(magnitude);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

}  // namespace skyquilt::app
