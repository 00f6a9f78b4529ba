// The interference hint: an hour whose count is far above the same hour on the days around it
// and above the hours beside it is more likely a carrier or a storm than meteors. A hint for
// the observer only: the monthly count file is never changed by it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/data/month_matrix.hpp"

namespace skyquilt::data {

// The rule, as the manual page states it.
inline constexpr int kInterferenceDaysAround = 3;       // days before and after compared
inline constexpr int kInterferenceDaysNeeded = 3;       // of them with a count of that hour
inline constexpr int kInterferenceTimesUsual = 4;       // times their median, at least
inline constexpr int kInterferenceTimesNeighbour = 2;   // times each neighbouring hour, at least
inline constexpr std::int32_t kInterferenceLeast = 20;  // meteors, at least

struct InterferenceHour {
    int day = 0;   // 1-31
    int hour = 0;  // 0-23
    std::int32_t count = 0;
    std::int32_t usual = 0;  // the median of the same hour on the days around
    bool operator==(const InterferenceHour&) const = default;
};

// The month's flagged hours, by day and hour. An hour counts as flagged when it holds at
// least kInterferenceLeast, at least kInterferenceTimesUsual times the median of the same hour
// on the kInterferenceDaysAround days before and after it (at least kInterferenceDaysNeeded of
// them counted), and at least kInterferenceTimesNeighbour times each hour beside it that holds
// a count (the day before's last hour and the day after's first hour included).
std::vector<InterferenceHour> interference_hours(const MonthMatrix& matrix);

}  // namespace skyquilt::data
