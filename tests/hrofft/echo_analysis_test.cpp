// The echo analysis rules, each shown by a small generated picture read back from PNG.
#include "core/hrofft/echo_analysis.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/hrofft/picture_reader.hpp"
#include "hrofft/test_pictures.hpp"

namespace skyquilt::hrofft {
namespace {

using testing::Picture;

// Patterns start at column 0; column 20 is the first examined. Twenty dots for the margin.
constexpr const char* M = "....................";

// row10, row20 and row30 are patterns for the 10, 20 and 30 dB level rows, one character per
// column, and an empty pattern paints nothing. As the cases show, expected holds three echo counts
// followed by three lit lengths, one of each per row: a stretch of 12 crossing all rows gives 1,
// 1, 1, 12, 12, 12.
struct AnalysisCase {
    const char* rule;
    std::string row10, row20, row30;
    EchoResults expected;
    int width = 60;
    int height = 40;
};

// Each row is painted at the picture height minus its level offset, and a row that would fall
// above the top is skipped. The picture then goes through PNG encoding and PictureReader, so the
// decoding path is tested too.
EchoAnalysis analyse_picture(const AnalysisCase& c) {
    Picture picture(c.width, c.height);
    const std::string* rows[] = {&c.row10, &c.row20, &c.row30};
    for (int i = 0; i < 3; ++i) {
        const int y = c.height - kLevelOffsets[i];
        if (y >= 0) picture.paint_row(y, *rows[i]);
    }
    PictureReader reader;
    const std::string png = testing::encode_png(picture);
    return analyse_rows(reader.decode(testing::bytes_of(png)));
}

// With the default width of 60, columns 20 to 50 (W - 10) are examined. In the "column W - 10"
// case, the single Y at column 50 counts, while the Ys at columns 52 to 59 do not. In the "running
// on" case, the Ys at columns 40 to 59 give one echo of 40 to 50, which is 11 columns. Width 29
// puts W - 10 at 19, so no column is examined.
TEST(EchoAnalysis, rules_of_the_three_rows) {
    const std::string m = M;
    const AnalysisCase cases[] = {
        {"a stretch of 12 crossing all rows",
         m + "YYYYYYYYYYYY",
         m + "YYYYYYYYYYYY",
         m + "YYYYYYYYYYYY",
         {1, 1, 1, 12, 12, 12}},
        {"white inside an echo neither ends it nor counts",
         m + "YYYYYWYYYYYY",
         "",
         "",
         {1, 0, 0, 11, 0, 0}},
        {"black inside an echo ends it", m + "YYYYY.YYYYYY", "", "", {2, 0, 0, 11, 0, 0}},
        {"cyan ends an echo", m + "YYCYY", "", "", {2, 0, 0, 4, 0, 0}},
        {"other ends an echo", m + "YYOYY", "", "", {2, 0, 0, 4, 0, 0}},
        {"20 and 30 dB alone count nothing",
         m,
         m + "YYYYYYYYYYYY",
         m + "YYYYYYYYYYYY",
         {0, 0, 0, 0, 0, 0}},
        {"20 dB counts only under a lit 10 dB pixel",
         m + "..YYYY",
         m + "YYYYYY",
         "",
         {1, 1, 0, 4, 4, 0}},
        {"a lit 20 dB pixel under a dark 10 dB pixel does not end its echo",
         m + "YY.YY",
         m + "YYYYY",
         "",
         {2, 1, 0, 4, 4, 0}},
        {"a dark 20 dB pixel ends its echo even under a dark 10 dB pixel",
         m + "YY.YY",
         m + "YY.YY",
         "",
         {2, 2, 0, 4, 4, 0}},
        {"30 dB counts like 20 dB", m + "YYYYYY", "", m + "Y.YY.Y", {1, 0, 3, 6, 0, 4}},
        {"R = 240 or G = 240 neither counts nor ends", m + "YYrgYY", "", "", {1, 0, 0, 4, 0, 0}},
        {"B = 10 neither counts nor ends", m + "YYbYY", "", "", {1, 0, 0, 4, 0, 0}},
        {"edges inside the ranges: 241/9 lit, 9 dark", m + "yykyy", "", "", {2, 0, 0, 4, 0, 0}},
        {"dark edge: R = 10 is not dark", m + "YYdYY", "", "", {1, 0, 0, 4, 0, 0}},
        {"cyan edges: 9/241/241 ends, R = 10 or G = 240 does not",
         m + "YcYeYmY",
         "",
         "",
         {2, 0, 0, 4, 0, 0}},
        {"other edges: 239/239/11 ends, B = 10 does not", m + "YoYpY", "", "", {2, 0, 0, 3, 0, 0}},
        {"columns 0-19 are never examined", std::string(20, 'Y'), "", "", {0, 0, 0, 0, 0, 0}},
        {"column 20 is examined", m + "Y", "", "", {1, 0, 0, 1, 0, 0}},
        {"column W - 10 is examined, W - 9 to W - 1 are not",
         m + std::string(30, '.') + "Y.YYYYYYYY",
         "",
         "",
         {1, 0, 0, 1, 0, 0}},
        {"an echo running on to W - 10 is counted once",
         m + std::string(20, '.') + "YYYYYYYYYYYYYYYYYYYY",
         "",
         "",
         {1, 0, 0, 11, 0, 0}},
        {"width 29 gives zeros", m + "YYYY", "", "", {0, 0, 0, 0, 0, 0}, 29},
        {"width 30 examines column 20 only", m + "YYYY", "", "", {1, 0, 0, 1, 0, 0}, 30},
        {"no 30 dB row below 30 rows high", m + "YYYY", m + "YYYY", "", {1, 1, 0, 4, 4, 0}, 60, 29},
        {"only the 10 dB row below 20 rows high", m + "YYYY", "", "", {1, 0, 0, 4, 0, 0}, 60, 19},
        {"no level row below 10 rows high", "", "", "", {0, 0, 0, 0, 0, 0}, 60, 9},
    };
    for (const AnalysisCase& c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(analyse_picture(c).results, c.expected);
    }
}

// The whole picture is yellow, yet at nine rows high no level row lies inside it, so every result
// is zero.
TEST(EchoAnalysis, a_picture_nine_rows_high_has_no_lit_pixel_even_where_it_is_yellow) {
    Picture picture(60, 9, {255, 255, 0});
    PictureReader reader;
    const std::string png = testing::encode_png(picture);
    EXPECT_EQ(analyse_rows(reader.decode(testing::bytes_of(png))).results, EchoResults{});
}

// Columns 0 to 2 are yellow but lie in the margin. At 20 to 24 the pattern is lit, lit, dark, W,
// lit, giving ticks at 20, 21 and 24. Columns 25 to 49 are dark, and of the yellow run from 50 to
// 59 only column 50 is examined.
TEST(EchoAnalysis, ticks_mark_every_examined_column_where_the_10_db_row_is_lit) {
    const std::string m = M;
    const EchoAnalysis a = analyse_picture(
        {"ticks", "YYY" + m.substr(3) + "YY.WY" + std::string(25, '.') + "YYYYYYYYYY", "", "", {}});
    EXPECT_EQ(a.ticks, (std::vector<int>{20, 21, 24, 50}));
}

// As the table shows, every comparison is strict. Dark needs all three channels below 10; lit
// needs R and G above 240 with B below 10; cyan needs R below 10 with G and B above 240; other
// needs R and G below 240 with B above 10. Everything else stays unchanged, which is why each
// value that sits exactly on a threshold appears.
TEST(EchoAnalysis, pixel_classes_use_strict_comparisons) {
    struct ClassCase {
        std::uint8_t r, g, b;
        PixelClass expected;
    };
    const ClassCase cases[] = {
        {0, 0, 0, PixelClass::dark},          {9, 9, 9, PixelClass::dark},
        {10, 0, 0, PixelClass::unchanged},    {0, 10, 0, PixelClass::unchanged},
        {0, 0, 10, PixelClass::unchanged},    {9, 241, 241, PixelClass::cyan},
        {9, 240, 241, PixelClass::unchanged}, {9, 241, 240, PixelClass::unchanged},
        {9, 239, 241, PixelClass::other},     {239, 239, 11, PixelClass::other},
        {240, 0, 11, PixelClass::unchanged},  {0, 240, 11, PixelClass::unchanged},
        {241, 241, 9, PixelClass::lit},       {255, 255, 10, PixelClass::unchanged},
        {240, 255, 0, PixelClass::unchanged}, {255, 255, 255, PixelClass::unchanged},
    };
    for (const ClassCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b));
        EXPECT_EQ(classify(c.r, c.g, c.b), c.expected);
    }
}

}  // namespace
}  // namespace skyquilt::hrofft
