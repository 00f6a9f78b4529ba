// Leading zeros and the year-month texts.
#include "core/text/zero_padded.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "core/time/year_month.hpp"

namespace skyquilt::app {
namespace {

// The width is the minimum digit count, with the sign put in front of the padding, so -5 at width
// 3 gives "-005". Longer numbers are never cut, width 0 pads nothing, and the most negative long
// long, whose magnitude does not fit in a long long, still comes out in full.
TEST(ZeroPadded, pads_to_the_width_and_keeps_longer_numbers_and_the_sign) {
    const struct {
        long long value;
        int width;
        const char* text;
    } cases[] = {
        {7, 2, "07"},      {45, 3, "045"},
        {120, 3, "120"},   {0, 3, "000"},
        {2021, 2, "2021"}, {1234, 3, "1234"},
        {-5, 3, "-005"},   {9, 4, "0009"},
        {5, 0, "5"},       {std::numeric_limits<long long>::min(), 2, "-9223372036854775808"}};
    for (const auto& c : cases) EXPECT_EQ(zero_padded(c.value, c.width), c.text) << c.value;
}

// The year is padded to four digits (999 gives "0999") and the month to two.
TEST(YearMonth, texts_as_file_names_use_them) {
    EXPECT_EQ((YearMonth{2021, 3}.month_text()), "03");
    EXPECT_EQ((YearMonth{2021, 12}.month_text()), "12");
    EXPECT_EQ((YearMonth{2021, 3}.year_text()), "2021");
    EXPECT_EQ((YearMonth{999, 3}.year_text()), "0999");
}

}  // namespace
}  // namespace skyquilt::app
