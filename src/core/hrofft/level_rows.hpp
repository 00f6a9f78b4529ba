// The three pixel rows of a picture that the echo analysis reads, as 8-bit RGB.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace skyquilt::hrofft {

// The level rows lie 10, 20 and 30 rows above the picture's lower edge.
enum class Level { db10 = 0, db20 = 1, db30 = 2 };
inline constexpr std::array<int, 3> kLevelOffsets = {10, 20, 30};

struct LevelRows {
    int width = 0;
    int height = 0;
    // R, G, B of each pixel of rows H-10, H-20 and H-30; empty when the picture is too low
    // to have that row.
    std::array<std::vector<std::uint8_t>, 3> rows;

    const std::vector<std::uint8_t>& row(Level level) const {
        return rows[static_cast<int>(level)];
    }
    // Index into `rows` of picture row y, or -1 when y is not a level row.
    int level_of_row(int y) const {
        for (int i = 0; i < 3; ++i)
            if (y == height - kLevelOffsets[i]) return i;
        return -1;
    }
    bool operator==(const LevelRows&) const = default;
};

}  // namespace skyquilt::hrofft
