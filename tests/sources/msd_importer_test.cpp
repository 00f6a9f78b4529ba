// Meteor MSD: one daily hour file per day, one line per hour.
#include "core/sources/msd_importer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace skyquilt::sources {
namespace {

// Default month for import_folder; its daily file names end in "-12-26.hor".
constexpr YearMonth kDecember2026{2026, 12};

// Builds count lines of the form "0:00|N\r\n", where N counts up from first_value. For example,
// hour_lines(3, 100) gives the values 100, 101 and 102 on hours 0 to 2.
std::string hour_lines(int count, int first_value = 1) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "0:00|" + std::to_string(first_value + i) + "\r\n";
    return text;
}

// The matrix starts from its default, not a cleared one. The whole-matrix comparisons against
// cleared expectations therefore show that import_msd itself sets every cell, including those of
// days without a file.
data::MonthMatrix import_folder(const testing::TempDir& dir, YearMonth month = kDecember2026) {
    data::MonthMatrix m;  // 0 everywhere: the import must set every cell
    import_msd(dir.path(), month, m);
    return m;
}

// Names are day-month-year with the year cut to two digits and no zero padding on any part. For
// example, day 1 of March 2005 is "1-3-5.hor", and the year 2000 becomes "0".
TEST(MsdDailyFileName, has_no_leading_zeros) {
    const struct {
        int day;
        YearMonth month;
        const char* name;
    } cases[] = {
        {6, {2026, 12}, "6-12-26.hor"},  {1, {2005, 3}, "1-3-5.hor"},
        {1, {2005, 1}, "1-1-5.hor"},     {31, {2005, 1}, "31-1-5.hor"},
        {15, {2000, 10}, "15-10-0.hor"}, {31, {2099, 11}, "31-11-99.hor"},
    };
    for (const auto& c : cases) EXPECT_EQ(msd_daily_file_name(c.day, c.month), c.name);
}

// Line i of a day's file goes to hour i of that day, and lines past the 24th are dropped. Files
// for another month, with a padded day or with a four-digit year are not read.
TEST(MsdImporter, reads_each_days_file_line_by_hour) {
    testing::TempDir dir;
    testing::write_bytes(dir / "1-12-26.hor", hour_lines(10));       // hours 0-9
    testing::write_bytes(dir / "2-12-26.hor", hour_lines(30, 100));  // only 24 fit
    testing::write_bytes(dir / "3-12-26.hor", "");                   // empty: stays -1
    testing::write_bytes(dir / "4-12-26.hor", "7\r\n 8 \r\nx|y|9\r\n\r\n-2\r\nabc\r\n");
    testing::write_bytes(dir / "5-12-26.hor", "1\r2\r3");  // CR only, no final end
    testing::write_bytes(dir / "31-12-26.hor", hour_lines(24));
    testing::write_bytes(dir / "6-11-26.hor", hour_lines(24));   // another month
    testing::write_bytes(dir / "06-12-26.hor", hour_lines(24));  // not the program's name
    testing::write_bytes(dir / "6-12-2026.hor", hour_lines(24));
    const auto m = import_folder(dir);

    // Cells no file reaches read -1, the same as a cleared matrix, so comparing whole matrices
    // also checks every untouched hour.
    data::MonthMatrix expected;
    expected.clear();
    for (int h = 0; h < 10; ++h) expected.at(1, h) = h + 1;
    for (int h = 0; h < 24; ++h) expected.at(2, h) = 100 + h;
    // These are the values of day 4's six lines. "7" and " 8 " are read with their blanks. "x|y|9"
    // keeps only what follows the last "|". The empty line and "abc" read 0, and "-2" keeps its
    // sign.
    const std::int32_t day4[] = {7, 8, 9, 0, -2, 0};
    for (int h = 0; h < 6; ++h) expected.at(4, h) = day4[h];
    // Day 5 shows that a lone CR ends a line, and a last line with no ending is still read.
    for (int h = 0; h < 3; ++h) expected.at(5, h) = h + 1;
    for (int h = 0; h < 24; ++h) expected.at(31, h) = h + 1;
    EXPECT_EQ(m, expected);
}

// Day 31 is looked for even in November, which has 30 days. The one-digit year of 2005 is matched
// as well.
TEST(MsdImporter, looks_up_day_31_in_every_month) {
    testing::TempDir dir;
    testing::write_bytes(dir / "31-11-26.hor", "5\r\n");  // November has 30 days
    testing::write_bytes(dir / "1-1-5.hor", "6\r\n");
    EXPECT_EQ(import_folder(dir, {2026, 11}).at(31, 0), 5);
    EXPECT_EQ(import_folder(dir, {2005, 1}).at(1, 0), 6);
}

TEST(MsdImporter, survives_bad_input) {
    testing::TempDir dir;
    std::string garbage(64 * 1024, '\0');
    unsigned state = 99;
    // A fixed-seed linear congruential generator keeps bits 16 and up of each state, so the
    // garbage is the same bytes on every run.
    for (char& c : garbage) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
    testing::write_bytes(dir / "1-12-26.hor", garbage);
    testing::write_bytes(dir / "2-12-26.hor", "|" + std::string(1 << 20, '4') + "\r\n");
    testing::write_bytes(dir / "3-12-26.hor", std::string(1 << 20, '|') + "\r\n5");
    const auto m = import_folder(dir);
    EXPECT_EQ(m.at(4, 0), -1);  // the garbage of day 1 stays in day 1
    // A million digits after "|" are far past the 32-bit range and come back as the largest int32
    // rather than wrapping.
    EXPECT_EQ(m.at(2, 0), 2147483647);
    // The first line is a million "|" with nothing after the last one, so it reads 0. The "5" that
    // follows, with no line end, lands on hour 1.
    EXPECT_EQ(m.at(3, 0), 0);  // nothing after the last "|"
    EXPECT_EQ(m.at(3, 1), 5);
}

// Both failures throw runtime_error and leave m exactly as before. In the second call, day 6's
// file was readable, yet nothing of it is stored, so no partly imported month ever reaches the
// caller's matrix.
TEST(MsdImporter, reports_a_missing_folder_or_unreadable_day_and_keeps_the_matrix) {
    testing::TempDir dir;
    data::MonthMatrix m;
    m.at(1, 1) = 42;
    const data::MonthMatrix before = m;
    EXPECT_THROW(import_msd(dir / "gone", kDecember2026, m), std::runtime_error);
    EXPECT_EQ(m, before);
    std::filesystem::create_directory(dir / "7-12-26.hor");  // a folder where a day's file is
    testing::write_bytes(dir / "6-12-26.hor", "3\r\n");
    EXPECT_THROW(import_msd(dir.path(), kDecember2026, m), std::runtime_error);
    EXPECT_EQ(m, before);
}

TEST(MsdImporter, a_folder_without_files_is_a_month_without_data) {
    testing::TempDir dir;
    data::MonthMatrix expected;
    expected.clear();
    EXPECT_EQ(import_folder(dir), expected);
}

// With three lines on day 1 and two on day 2, the callback receives 25, 50, 75, 0, 25, 0 in that
// order.
TEST(MsdImporter, advances_the_progress_bar_by_25_per_line) {
    testing::TempDir dir;
    testing::write_bytes(dir / "1-12-26.hor", hour_lines(3));
    testing::write_bytes(dir / "2-12-26.hor", hour_lines(2));
    std::vector<int> values;
    data::MonthMatrix m;
    import_msd(dir.path(), kDecember2026, m, [&](int v) { values.push_back(v); });
    EXPECT_EQ(values, (std::vector<int>{25, 50, 75, 0, 25, 0}));
}

}  // namespace
}  // namespace skyquilt::sources
