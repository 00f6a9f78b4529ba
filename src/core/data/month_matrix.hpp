// The month count matrix: 31 days by 24 hours of hourly meteor counts, -1 for no data.
#pragma once

#include <array>
#include <cstdint>

namespace skyquilt::data {

inline constexpr int kDays = 31;
inline constexpr int kHours = 24;
inline constexpr std::int32_t kNoData = -1;

struct MonthMatrix {
    // cells[day - 1][hour]; a fresh matrix holds 0 everywhere, as at program start.
    std::array<std::array<std::int32_t, kHours>, kDays> cells{};

    std::int32_t& at(int day, int hour) { return cells[day - 1][hour]; }
    std::int32_t at(int day, int hour) const { return cells[day - 1][hour]; }
    static bool contains(int day, int hour) {
        return day >= 1 && day <= kDays && hour >= 0 && hour < kHours;
    }
    void clear() {
        for (auto& row : cells) row.fill(kNoData);
    }
    void clear_day(int day) { cells[day - 1].fill(kNoData); }
    bool operator==(const MonthMatrix&) const = default;
};

// The finished hours of `day` before `hour` (the hour under way does not count yet) that hold
// no count: "???" or 0. What a station keeper reads as "hours without data today".
inline int hours_without_data(const MonthMatrix& matrix, int day, int hour) {
    if (day < 1 || day > kDays) return 0;
    int silent = 0;
    for (int h = 0; h < hour && h < kHours; ++h)
        if (matrix.at(day, h) <= 0) ++silent;
    return silent;
}

}  // namespace skyquilt::data
