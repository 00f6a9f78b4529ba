// Meteor v 8: one day's station file into one row of the month count matrix.
#include "core/sources/meteorv8_importer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace skyquilt::sources {
namespace {

constexpr YearMonth kDecember2026{2026, 12};

// A month whose every cell is 5: only day 6 may change.
data::MonthMatrix earlier_days() {
    data::MonthMatrix m;
    // Every cell starts at 5 rather than no data, so a change to any day other than 6 would show.
    for (auto& row : m.cells) row.fill(5);
    return m;
}

// The key and the file name both name 6 December 2026, and the importer writes into a matrix of
// 5s.
data::MonthMatrix import_day6(const std::string& bytes) {
    testing::TempDir dir;
    testing::write_bytes(dir / "06122026.sta", bytes);
    data::MonthMatrix m = earlier_days();
    import_meteorv8(dir / "06122026.sta", "06122026", kDecember2026, m);
    return m;
}

TEST(Meteorv8Names, form_the_day_key_and_file_name) {
    // The key is the day, then the month as two digits, then the four-digit year.
    EXPECT_EQ(meteorv8_day_key(6, {2026, 12}), "06122026");
    EXPECT_EQ(meteorv8_day_key(31, {2005, 1}), "31012005");
    EXPECT_EQ(meteorv8_file_name("06122026"), "06122026.sta");
}

TEST(Meteorv8Importer, fills_only_the_day_of_the_key) {
    std::string file = "Hour;Count\r\n";  // a heading reads as hour 0; hour 0's line replaces it
    // Twelve lines from 00:00 to 11:00 with counts 10 to 21; for example h = 3 gives "03:00;x;13".
    for (int h = 0; h < 12; ++h)
        file +=
            (h < 10 ? "0" : "") + std::to_string(h) + ":00;x;" + std::to_string(10 + h) + "\r\n";
    const auto m = import_day6(file);
    data::MonthMatrix expected = earlier_days();
    // Hours 12 to 23 hold -1, not 5: importing a day clears its whole row before reading lines.
    for (int h = 0; h < 24; ++h) expected.at(6, h) = h < 12 ? 10 + h : -1;
    EXPECT_EQ(m, expected);
}

TEST(Meteorv8Importer, reads_hour_and_count_field) {
    // The count is read after the last ';' and cut to six characters, so "1234567" gives 123456.
    const struct {
        const char* what;
        std::string file;
        int hour;
        std::int32_t expected;
    } cases[] = {
        {"seven digits cut to six", "14;1234567\r\n", 14, 123456},
        {"\"12 more\" reads 12", "14;12 more\r\n", 14, 12},
        {"count after the last ;", "14;3;4;5\r\n", 14, 5},
        {"count trimmed", "14;  9 \t\r\n", 14, 9},
        {"later line wins", "14;3\r\n14;4\r\n", 14, 4},
        {"heading stored as hour 0", "Hour;Count\r\n", 0, 0},
        {"heading replaced by hour 0", "Hour;Count\r\n00;8\r\n", 0, 8},
        {"single digit hour", "7;3\r\n", 7, 3},
        {"hour 24 ignored", "24;3\r\n", 23, -1},
        {"line without ; ignored", "00;4\r\n\r\n", 0, 4},
        {"CR-only line ends", "01;2\r02;3\r", 2, 3},
        {"no final line end", "01;2\n02;3", 2, 3},
    };
    for (const auto& c : cases) {
        const auto m = import_day6(c.file);
        EXPECT_EQ(m.at(6, c.hour), c.expected) << c.what;
        // Day 5 in the same hour keeps its 5 in every case.
        EXPECT_EQ(m.at(5, c.hour), 5) << c.what;
    }
}

TEST(Meteorv8Importer, ignores_a_key_of_another_month) {
    testing::TempDir dir;
    data::MonthMatrix m = earlier_days();
    // The file is not even opened: a missing one is no error here.
    import_meteorv8(dir / "06112026.sta", "06112026", kDecember2026, m);
    // Both a key for another year and a key for day 32 are skipped.
    import_meteorv8(dir / "06122025.sta", "06122025", kDecember2026, m);
    import_meteorv8(dir / "32122026.sta", "32122026", kDecember2026, m);
    // An empty key is skipped as well.
    import_meteorv8(dir / "x.sta", "", kDecember2026, m);
    EXPECT_EQ(m, earlier_days());
}

TEST(Meteorv8Importer, survives_bad_input) {
    std::string garbage(64 * 1024, '\0');
    unsigned state = 5;
    // The same sequence as the other importer test with seed 5, so the garbage can be reproduced.
    for (char& c : garbage) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
    const auto m = import_day6(garbage);
    // Garbage in day 6's file cannot reach day 7's row.
    EXPECT_EQ(m.at(7, 0), 5);
    // An empty file still clears day 6, so hour 0 reads -1.
    EXPECT_EQ(import_day6("").at(6, 0), -1);
    // A million 8s are cut to six characters, 888888.
    EXPECT_EQ(import_day6("03;" + std::string(1 << 20, '8') + "\r\n").at(6, 3), 888888);
    // A line of a million semicolons does not stop the hour 2 line after it from being read.
    EXPECT_EQ(import_day6(std::string(1 << 20, ';') + "\r\n02;1").at(6, 2), 1);
}

TEST(Meteorv8Importer, reports_a_missing_file_and_keeps_the_day) {
    testing::TempDir dir;
    data::MonthMatrix m = earlier_days();
    try {
        import_meteorv8(dir / "06122026.sta", "06122026", kDecember2026, m);
        FAIL() << "no error for a missing file";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("06122026.sta"), std::string::npos) << e.what();
    }
    // When the file is missing, the row is not cleared: the whole matrix still equals
    // earlier_days.
    EXPECT_EQ(m, earlier_days());
}

TEST(Meteorv8Importer, advances_the_progress_bar_by_1_per_line) {
    testing::TempDir dir;
    testing::write_bytes(dir / "06122026.sta", "00;1\r\n01;2\r\n");
    std::vector<int> values;
    data::MonthMatrix m;
    import_meteorv8(dir / "06122026.sta", "06122026", kDecember2026, m,
                    [&](int v) { values.push_back(v); });
    // Progress rises by 1 per line, giving 1 and 2 for the two lines, then drops to 0 at the end.
    EXPECT_EQ(values, (std::vector<int>{1, 2, 0}));
}

}  // namespace
}  // namespace skyquilt::sources
