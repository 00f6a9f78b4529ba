// Times typed on the command line and the stamps of event lines.
#include "core/time/time_text.hpp"

#include <gtest/gtest.h>

namespace skyquilt::app {
namespace {

TEST(TimeText, a_minute_is_read_only_in_its_exact_form) {
    const std::optional<DateTime> t = parse_minute("2026-12-31T23:59");
    ASSERT_TRUE(t);
    EXPECT_EQ(*t, (DateTime{2026, 12, 31, 23, 59, 0, 0}));
    EXPECT_EQ(parse_minute("0001-01-01T00:00"), (DateTime{1, 1, 1, 0, 0, 0, 0}));
    for (const char* bad :
         {"", "2026-12-31", "2026-12-31 23:59", "2026-12-31T23:59:00", "2026-12-31T23:5",
          "2026-1-31T23:59x", "+026-12-31T23:59", " 2026-12-31T3:59", "2026-13-01T00:00",
          "2026-00-01T00:00", "2026-12-00T00:00", "2026-12-32T00:00", "2026-12-31T24:00",
          "2026-12-31T23:60", "2026-12-31t23:59", "2026/12/31T23:59"}) {
        EXPECT_FALSE(parse_minute(bad)) << bad;
    }
}

TEST(TimeText, stamps_are_zero_padded_and_read_back) {
    const DateTime t{2027, 1, 2, 3, 4, 5, 678};
    EXPECT_EQ(event_stamp(t), "2027-01-02 03:04:05");
    EXPECT_EQ(minute_stamp(t), "2027-01-02 03:04");
    // A minute typed as the stamp shows it is the same minute.
    std::string typed = minute_stamp(t);
    typed[10] = 'T';
    EXPECT_EQ(parse_minute(typed), (DateTime{2027, 1, 2, 3, 4, 0, 0}));
}

}  // namespace
}  // namespace skyquilt::app
