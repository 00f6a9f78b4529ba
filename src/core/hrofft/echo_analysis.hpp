// Counting meteor echoes in the 10, 20 and 30 dB rows of one HROFFT picture.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/hrofft/level_rows.hpp"

namespace skyquilt::hrofft {

// The six results of one picture.
struct EchoResults {
    std::int32_t count10 = 0;
    std::int32_t count20 = 0;
    std::int32_t count30 = 0;
    std::int32_t length10 = 0;  // lit pixels
    std::int32_t length20 = 0;
    std::int32_t length30 = 0;

    // count10, count20, count30, length10, length20, length30: the order of the day file.
    std::array<std::int32_t, 6> as_array() const {
        return {count10, count20, count30, length10, length20, length30};
    }
    bool operator==(const EchoResults&) const = default;
};

enum class PixelClass {
    dark,       // ends the echo
    cyan,       // ends the echo
    other,      // ends the echo
    lit,        // bright yellow: counts
    unchanged,  // anything else: leaves the echo as it is
};

// All comparisons strict: 10 and 240 themselves fall into no range.
constexpr PixelClass classify(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    if (r < 10 && g < 10 && b < 10) return PixelClass::dark;
    if (r < 10 && g > 240 && b > 240) return PixelClass::cyan;
    if (r < 240 && g < 240 && b > 10) return PixelClass::other;
    if (r > 240 && g > 240 && b < 10) return PixelClass::lit;
    return PixelClass::unchanged;
}

// The first and last columns examined; pictures narrower than kMinWidth give six zeros.
inline constexpr int kFirstColumn = 20;
inline constexpr int kRightMargin = 10;  // the last column examined is W - 10
inline constexpr int kMinWidth = 30;

struct EchoAnalysis {
    EchoResults results;
    // Columns where the 10 dB row is lit, left to right: the red ticks of the strip under
    // the picture on the "HROFFT" page.
    std::vector<int> ticks;
    bool operator==(const EchoAnalysis&) const = default;
};

// A level row the picture does not have (fewer than 10, 20 or 30 rows) has no lit pixel
// and ends no echo.
EchoAnalysis analyse_rows(const LevelRows& rows);

}  // namespace skyquilt::hrofft
