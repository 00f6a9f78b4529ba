// The interference hint.
#include "core/data/interference.hpp"

#include <algorithm>
#include <optional>

namespace skyquilt::data {

namespace {

// The count of the hour `offset` hours from (day, hour), when the month holds one.
std::optional<std::int32_t> beside(const MonthMatrix& matrix, int day, int hour, int offset) {
    int h = hour + offset;
    int d = day;
    if (h < 0) {
        h += kHours;
        --d;
    } else if (h >= kHours) {
        h -= kHours;
        ++d;
    }
    if (!MonthMatrix::contains(d, h) || matrix.at(d, h) < 0) return std::nullopt;
    return matrix.at(d, h);
}

// The median of the same hour on the days around `day`; nothing when too few are counted.
std::optional<std::int32_t> usual_count(const MonthMatrix& matrix, int day, int hour) {
    std::vector<std::int32_t> around;
    for (int d = day - kInterferenceDaysAround; d <= day + kInterferenceDaysAround; ++d)
        if (d != day && MonthMatrix::contains(d, hour) && matrix.at(d, hour) >= 0)
            around.push_back(matrix.at(d, hour));
    if (static_cast<int>(around.size()) < kInterferenceDaysNeeded) return std::nullopt;
    std::sort(around.begin(), around.end());
    const std::size_t mid = around.size() / 2;
    // An even number of days: the lower middle, so that one busy day cannot hide a spike.
    return around.size() % 2 ? around[mid] : around[mid - 1];
}

bool flagged(const MonthMatrix& matrix, int day, int hour, std::int32_t usual) {
    const std::int64_t count = matrix.at(day, hour);
    if (count < kInterferenceLeast || count < std::int64_t{kInterferenceTimesUsual} * usual)
        return false;
    for (const int offset : {-1, 1}) {
        const auto next = beside(matrix, day, hour, offset);
        if (next && count < std::int64_t{kInterferenceTimesNeighbour} * *next) return false;
    }
    return true;
}

}  // namespace

std::vector<InterferenceHour> interference_hours(const MonthMatrix& matrix) {
    std::vector<InterferenceHour> hours;
    for (int d = 1; d <= kDays; ++d)
        for (int h = 0; h < kHours; ++h) {
            if (matrix.at(d, h) < kInterferenceLeast) continue;
            const auto usual = usual_count(matrix, d, h);
            if (usual && flagged(matrix, d, h, *usual))
                hours.push_back({d, h, matrix.at(d, h), *usual});
        }
    return hours;
}

}  // namespace skyquilt::data
