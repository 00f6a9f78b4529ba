// The count colour scale against the legend table and worked examples of the chart's scale.
#include "core/chart/count_colour.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <ostream>

namespace skyquilt::chart {

void PrintTo(const Rgb& c, std::ostream* os) {
    *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// The legend: counts 0 to 23 against a scale maximum of 23, the reference table.
constexpr std::array<Rgb, 24> kLegend = {{
    {0, 67, 255},    {0, 80, 255},    {0, 95, 255},    {0, 113, 255},   {0, 135, 255},
    {0, 160, 255},   {0, 191, 255},   {0, 227, 255},   {71, 255, 241},  {85, 255, 202},
    {101, 255, 170}, {120, 255, 143}, {143, 255, 120}, {170, 255, 101}, {202, 255, 85},
    {241, 255, 71},  {255, 227, 0},   {255, 191, 0},   {255, 160, 0},   {255, 135, 0},
    {255, 113, 0},   {255, 95, 0},    {255, 80, 0},    {255, 0, 0},
}};

TEST(CountColour, legend_of_24_matches_the_reference_table) {
    for (int h = 0; h < 24; ++h) EXPECT_EQ(count_colour(h, 23), kLegend[h]) << "count " << h;
}

TEST(CountColour, worked_examples) {
    struct Case {
        std::int32_t count, maximum;
        Rgb expected;
    };
    const Case cases[] = {
        {-1, 12, kBlack},  // no data
        {-1, 0, kBlack},   // no data whatever the scale
        {-1, -1, kBlack},  // before the first load
        {-2, 12, kRed},    // below -1
        {kMin, 12, kRed},
        {0, 1, {0, 67, 255}},  // scale maximum 1
        {1, 1, kRed},
        {5, 1, kRed},
        {4, 12, {67, 255, 255}},  // exactly b/3: second ramp
        {8, 12, {255, 255, 0}},   // exactly 2b/3: third ramp
        {6, 12, {131, 255, 131}},
        {3, 12, {0, 183, 255}},     // just below b/3
        {12, 12, kRed},             // at the maximum
        {999, 1000, {255, 67, 0}},  // just below a large maximum: orange
        {0, 0, kRed},               // maximum 0: every count >= 0 is red
        {7, 0, kRed},
        {0, -1, kRed},  // negative maximum
        {kMax, kMax, kRed},
        {kMax - 1, kMax, {255, 67, 0}},
        // 4a overflows 32 bits here; x is 2 as for 6 of 12.
        {1 << 30, kMax, {131, 255, 131}},
        {0, kMax, {0, 67, 255}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(count_colour(c.count, c.maximum), c.expected)
            << "count " << c.count << ", maximum " << c.maximum;
}

TEST(CountColour, thirds_are_compared_exactly) {
    // b = 10: b/3 = 3.33..., so 3 is still on the first ramp and 4 on the second;
    // 2b/3 = 6.66..., so 6 is on the second and 7 on the third.
    EXPECT_EQ(count_colour(3, 10), (Rgb{0, 223, 255}));
    EXPECT_EQ(count_colour(4, 10), (Rgb{88, 255, 195}));
    EXPECT_EQ(count_colour(6, 10), (Rgb{195, 255, 88}));
    EXPECT_EQ(count_colour(7, 10), (Rgb{255, 223, 0}));
}

TEST(CountColour, rounding_is_half_to_even) {
    const struct {
        double value;
        std::int64_t expected;
    } cases[] = {{2.5, 2},   {3.5, 4},    {0.5, 0},     {1.5, 2},     {-0.5, 0},
                 {-1.5, -2}, {2.4999, 2}, {162.5, 162}, {163.5, 164}, {1073741823.5, 1073741824}};
    for (const auto& c : cases) EXPECT_EQ(round_half_even(c.value), c.expected) << c.value;
}

}  // namespace
}  // namespace skyquilt::chart
