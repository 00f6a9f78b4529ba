// The interference hint on small months: a single loud hour is flagged, a shower that rises
// over days or a loud spell over several hours is not, and nothing is flagged without the
// days around to compare with.
#include "core/data/interference.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace skyquilt::data {
namespace {

struct Case {
    const char* name;
    std::int32_t base;  // every hour of the month
    std::function<void(MonthMatrix&)> change;
    std::vector<InterferenceHour> flagged;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"carrier_in_one_hour", 10, [](MonthMatrix& m) { m.at(15, 3) = 200; }, {{15, 3, 200, 10}}},
    {"quiet_month", 10, [](MonthMatrix&) {}, {}},
    {"shower_rising_over_days",
     10,
     [](MonthMatrix& m) {
         // A shower's radiant rises over several hours, more on each day to the peak.
         const std::int32_t rise[] = {60, 80, 100, 80, 60};
         for (int i = 0; i < 5; ++i)
             for (int h = 1; h <= 5; ++h) m.at(12 + i, h) = rise[i];
     },
     {}},
    {"loud_spell_over_three_hours",
     10,
     [](MonthMatrix& m) {
         for (int h = 2; h <= 4; ++h) m.at(15, h) = 200;
     },
     {}},
    {"below_the_least_count", 2, [](MonthMatrix& m) { m.at(15, 3) = 19; }, {}},
    {"at_the_least_count_over_a_deaf_receiver",
     0,
     [](MonthMatrix& m) { m.at(15, 3) = 20; },
     {{15, 3, 20, 0}}},
    {"just_under_four_times_usual", 10, [](MonthMatrix& m) { m.at(15, 3) = 39; }, {}},
    {"four_times_usual", 10, [](MonthMatrix& m) { m.at(15, 3) = 40; }, {{15, 3, 40, 10}}},
    {"too_few_days_around_counted",
     10,
     [](MonthMatrix& m) {
         m.at(15, 3) = 200;
         for (int d : {12, 13, 14, 16}) m.at(d, 3) = kNoData;
     },
     {}},
    {"three_days_around_counted_are_enough",
     10,
     [](MonthMatrix& m) {
         m.at(15, 3) = 200;
         for (int d : {12, 13, 14}) m.at(d, 3) = kNoData;
     },
     {{15, 3, 200, 10}}},
    {"neighbour_without_data_is_left_out",
     10,
     [](MonthMatrix& m) {
         m.at(15, 3) = 200;
         m.at(15, 2) = kNoData;
     },
     {{15, 3, 200, 10}}},
    {"loud_neighbour_half_as_much_still_flags",
     10,
     [](MonthMatrix& m) {
         m.at(15, 3) = 200;
         m.at(15, 4) = 100;
     },
     {{15, 3, 200, 10}}},
    {"loud_neighbour_over_half",
     10,
     [](MonthMatrix& m) {
         m.at(15, 3) = 200;
         m.at(15, 4) = 101;
     },
     {}},
    {"first_hour_beside_the_day_befores_last",
     10,
     [](MonthMatrix& m) {
         m.at(15, 0) = 200;
         m.at(14, 23) = 150;
     },
     {}},
    {"first_day_compared_with_the_days_after",
     10,
     [](MonthMatrix& m) { m.at(1, 5) = 90; },
     {{1, 5, 90, 10}}},
    // Three loud days after it: each of them is flagged too, and they do not hide it.
    {"busy_days_around_cannot_hide_a_spike",
     10,
     [](MonthMatrix& m) {
         m.at(15, 3) = 200;
         m.at(16, 3) = 1000;
         m.at(17, 3) = 1000;
         m.at(18, 3) = 1000;
     },
     {{15, 3, 200, 10}, {16, 3, 1000, 10}, {17, 3, 1000, 10}, {18, 3, 1000, 10}}},
};

class Interference : public ::testing::TestWithParam<Case> {};

TEST_P(Interference, flags_single_loud_hours_only) {
    MonthMatrix m;
    for (auto& row : m.cells) row.fill(GetParam().base);
    GetParam().change(m);
    const MonthMatrix before = m;
    EXPECT_EQ(interference_hours(m), GetParam().flagged);
    EXPECT_EQ(m, before);
}

INSTANTIATE_TEST_SUITE_P(Months, Interference, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace skyquilt::data
