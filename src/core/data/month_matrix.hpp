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

// Counts only grow in knowledge: each hour `fresh` has no count for takes the count `kept`
// holds (a detection program that emptied or rotated its file says nothing about the hours it
// counted before). Counts that changed to another number stay as `fresh` has them. Returns
// how many hours were kept so.
inline int keep_counted_hours(MonthMatrix& fresh, const MonthMatrix& kept) {
    int restored = 0;
    for (int d = 1; d <= kDays; ++d)
        for (int h = 0; h < kHours; ++h)
            if (fresh.at(d, h) < 0 && kept.at(d, h) >= 0) {
                fresh.at(d, h) = kept.at(d, h);
                ++restored;
            }
    return restored;
}

// The hours that hold a count (0 or more).
inline int counted_hours(const MonthMatrix& m) {
    int n = 0;
    for (const auto& row : m.cells)
        for (const auto v : row) n += v >= 0;
    return n;
}

// The finished hours of a day that hold no count, told apart: a receiver that hears nothing
// counts 0 ("without meteors"), a detection program that wrote nothing leaves "???" ("without
// data").
struct EmptyHours {
    int without_meteors = 0;  // counted 0
    int without_data = 0;     // no count
    bool operator==(const EmptyHours&) const = default;
};

inline void add_empty_hour(EmptyHours& empty, std::int32_t count) {
    if (count == 0) ++empty.without_meteors;
    if (count < 0) ++empty.without_data;
}

// The finished hours of `day` before `hour` (the hour under way does not count yet).
inline EmptyHours empty_hours(const MonthMatrix& matrix, int day, int hour) {
    EmptyHours empty;
    if (day < 1 || day > kDays) return empty;
    for (int h = 0; h < hour && h < kHours; ++h) add_empty_hour(empty, matrix.at(day, h));
    return empty;
}

}  // namespace skyquilt::data
