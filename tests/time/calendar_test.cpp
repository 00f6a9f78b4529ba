// Modified Julian Dates and sexagesimal values against known references.
#include "core/time/calendar.hpp"

#include <gtest/gtest.h>

namespace skyquilt::app {
namespace {

// MJD 0 is midnight on 17 November 1858, and the hour is a fraction of the day, so 6 h on 29
// February 2004 adds 0.25. The dates 4 and 15 October 1582 are one day apart (-100841 and
// -100840), so dates before the Gregorian change are read in the Julian calendar. As a check, 6
// December 2026 is 61380: 51544 for 1 January 2000, plus 9497 days to 1 January 2026, plus 339.
TEST(Calendar, mjd_of_reference_dates) {
    const struct {
        int day, month, year;
        double hour, mjd;
    } cases[] = {
        {17, 11, 1858, 0, 0},       {1, 1, 2000, 12, 51544.5}, {4, 10, 1582, 0, -100841},
        {15, 10, 1582, 0, -100840}, {6, 12, 2026, 0, 61380},   {29, 2, 2004, 6, 53064.25},
    };
    // Each case is also converted back, with the hour allowed an error of 1e-6.
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(mjd_from_date(c.day, c.month, c.year, c.hour), c.mjd)
            << c.day << '.' << c.month << '.' << c.year;
        int d, m, y;
        double h;
        date_from_mjd(c.mjd, d, m, y, h);
        EXPECT_EQ(d, c.day);
        EXPECT_EQ(m, c.month);
        EXPECT_EQ(y, c.year);
        EXPECT_NEAR(h, c.hour, 1e-6);
    }
}

// One is added to the MJD and the sum converted back, which tests the leap rules: 2004 and 2000
// (divisible by 400) have 29 February, while 2005 and 1900 (divisible by 100 but not 400) do not.
TEST(Calendar, next_day_across_month_and_year_ends) {
    const struct {
        int day, month, year, next_day, next_month, next_year;
    } cases[] = {
        {31, 1, 2026, 1, 2, 2026},  {28, 2, 2004, 29, 2, 2004}, {28, 2, 2005, 1, 3, 2005},
        {31, 12, 2026, 1, 1, 2027}, {29, 2, 2000, 1, 3, 2000},  {28, 2, 1900, 1, 3, 1900},
    };
    for (const auto& c : cases) {
        int d, m, y;
        double h;
        date_from_mjd(mjd_from_date(c.day, c.month, c.year, 0) + 1, d, m, y, h);
        EXPECT_EQ(std::tie(d, m, y), std::tie(c.next_day, c.next_month, c.next_year))
            << c.day << '.' << c.month << '.' << c.year;
    }
}

// The month comes before the year in days_in_month.
TEST(Calendar, days_in_month) {
    EXPECT_EQ(days_in_month(1, 2026), 31);
    EXPECT_EQ(days_in_month(2, 2024), 29);
    EXPECT_EQ(days_in_month(2, 2026), 28);
    EXPECT_EQ(days_in_month(4, 2026), 30);
    EXPECT_EQ(days_in_month(12, 2026), 31);
}

// The sign sits on the first non-zero part only. -0.5° gives 0°, -30′, 0″, and -0.0125° gives
// -45″. 13.7625° gives 13°, then 0.7625 × 60 = 45.75′, so 45′ 45″. Each result must also convert
// back within 1e-12.
TEST(Calendar, sexagesimal_sign_sits_on_the_first_non_zero_part) {
    const struct {
        double x;
        int d, m;
        double s;
    } cases[] = {{-0.5, 0, -30, 0},
                 {13.7625, 13, 45, 45},
                 {-13.7625, -13, 45, 45},
                 {-0.0125, 0, 0, -45},
                 {0, 0, 0, 0}};
    for (const auto& c : cases) {
        int d, m;
        double s;
        dms_from_degrees(c.x, d, m, s);
        EXPECT_EQ(d, c.d) << c.x;
        EXPECT_EQ(m, c.m) << c.x;
        EXPECT_NEAR(s, c.s, 1e-9) << c.x;
        EXPECT_NEAR(degrees_from_dms(c.d, c.m, c.s), c.x, 1e-12);
    }
}

}  // namespace
}  // namespace skyquilt::app
