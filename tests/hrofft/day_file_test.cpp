// The HROFFT day file: names, slot lines, the slot update and the hourly sums.
#include "core/hrofft/day_file.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/files/line_file.hpp"

namespace skyquilt::hrofft {
namespace {

// Slots are indexed as hour * kSlotsPerHour + slot. With the six slots an hour the other tests
// use, 10:20 is index 10 * 6 + 2 = 62. Every other slot keeps its default value, which is what
// DaySlots{} compares against.
DaySlots one_slot(int hour, int slot, const EchoResults& results) {
    DaySlots slots;
    slots[hour * kSlotsPerHour + slot] = results;
    return slots;
}

// The file name is the given name, then a lowercase month abbreviation, a two-digit day and a
// four-digit year; the arguments come in month, day, year order. Slashes in the name become
// underscores. Slot s of an hour is labelled s * 10 minutes, so slot 5 of hour 23 is "23:50".
TEST(DayFile, names_and_lines) {
    EXPECT_EQ(day_file_name("Name", 5, 4, 2021), "Name_may042021.dat");
    EXPECT_EQ(day_file_name("F5ABC", 12, 31, 2020), "F5ABC_dec312020.dat");
    EXPECT_EQ(day_file_name("a/../b", 1, 1, 2022), "a_.._b_jan012022.dat");
    EXPECT_EQ(slot_label(0, 0), "00:00");
    EXPECT_EQ(slot_label(23, 5), "23:50");
    EXPECT_EQ(slot_line(10, 2, {3, 1, 0, 25, 9, 0}), "10:20\t3\t1\t0\t25\t9\t0");
    EXPECT_EQ(placeholder_line(7, 1), "07:10\t?\t?\t?\t?\t?\t?");
}

// nullptr means there is no stored file. The result has 1 heading line plus 24 * 6 = 144 slot
// lines, 145 in all; each line ends in CRLF, including the last, and the first CRLF comes straight
// after the heading.
TEST(DayFile, first_picture_of_a_day_creates_145_lines) {
    const std::string bytes = update_day_file(nullptr, one_slot(10, 2, {3, 1, 0, 25, 9, 0}));
    const std::vector<std::string> lines = text::split_lines(bytes);
    ASSERT_EQ(lines.size(), 145u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    EXPECT_EQ(bytes.find("\r\n"), kDayFileHeading.size());
    EXPECT_EQ(lines[0], kDayFileHeading);
    for (int hour = 0; hour < 24; ++hour)
        for (int slot = 0; slot < 6; ++slot) {
            const std::string& line = lines[1 + hour * 6 + slot];
            if (hour == 10 && slot == 2)
                EXPECT_EQ(line, "10:20\t3\t1\t0\t25\t9\t0");
            else
                EXPECT_EQ(line, placeholder_line(hour, slot));
        }
}

// A stored line longer than five characters is kept unchanged at its position, whatever its label
// says. Five characters or fewer, as with "00:10", "abc" or an empty line, is replaced by that
// position's placeholder.
TEST(DayFile, stored_lines_are_kept_by_position_when_longer_than_five_characters) {
    struct KeepCase {
        const char* stored;
        std::string expected;  // at position 00:10
    };
    const KeepCase cases[] = {
        {"05:40\t1\t2\t3\t4\t5\t6", "05:40\t1\t2\t3\t4\t5\t6"},  // label not checked
        {"hello!", "hello!"},
        {"  x   ", "  x   "},
        {"00:10", placeholder_line(0, 1)},
        {"abc", placeholder_line(0, 1)},
        {"", placeholder_line(0, 1)},
    };
    for (const KeepCase& c : cases) {
        SCOPED_TRACE(c.stored);
        const std::string existing =
            "heading\r\n" + placeholder_line(0, 0) + "\r\n" + c.stored + "\r\n";
        const auto lines =
            text::split_lines(update_day_file(&existing, one_slot(0, 2, {1, 0, 0, 1, 0, 0})));
        EXPECT_EQ(lines[2], c.expected);
        EXPECT_EQ(lines[3], "00:20\t1\t0\t0\t1\t0\t0");
        EXPECT_EQ(lines[4], placeholder_line(0, 3));  // beyond the stored lines
    }
}

// LF, CR and CRLF line ends all give identical output, and a final line with no line end at all is
// still read.
TEST(DayFile, stored_lines_are_read_with_any_line_end) {
    const std::string crlf = "H\r\n" + slot_line(0, 0, {1, 1, 1, 1, 1, 1}) + "\r\n";
    const std::string lf = "H\n" + slot_line(0, 0, {1, 1, 1, 1, 1, 1});
    const std::string cr = "H\r" + slot_line(0, 0, {1, 1, 1, 1, 1, 1}) + "\r";
    const DaySlots slots = one_slot(5, 0, {2, 0, 0, 3, 0, 0});
    EXPECT_EQ(update_day_file(&lf, slots), update_day_file(&crlf, slots));
    EXPECT_EQ(update_day_file(&cr, slots), update_day_file(&crlf, slots));
}

// A run writes each day file once with all its slots; that must give the bytes that
// rewriting it once per picture gives, whatever the file held before.
TEST(DayFile, replacing_all_slots_at_once_equals_one_at_a_time) {
    // The fixed seed of 42 makes every trial repeat the same way from run to run.
    std::mt19937 random(42);
    for (int trial = 0; trial < 50; ++trial) {
        std::string existing = "heading\r\n";
        // Up to 160 stored lines, so some trials hold fewer lines than a full day and some hold
        // more. Placeholders, filled lines, the too-short "ab" (which is replaced) and long odd
        // lines (which are kept) are all mixed in.
        const int stored = std::uniform_int_distribution<int>(0, 160)(random);
        for (int i = 0; i < stored; ++i) {
            switch (std::uniform_int_distribution<int>(0, 3)(random)) {
                case 0:
                    existing += placeholder_line(i / 6 % 24, i % 6);
                    break;
                case 1:
                    existing += slot_line(i / 6 % 24, i % 6, {i, 1, 2, 3, 4, 5});
                    break;
                case 2:
                    existing += "ab";
                    break;
                default:
                    existing += "odd line " + std::to_string(i);
                    break;
            }
            existing += trial % 2 ? "\n" : "\r\n";
        }
        DaySlots all;
        std::string one_by_one = existing;
        for (int k = 0; k < kSlotsPerDay; ++k) {
            // Each slot gets a picture with a chance of 1 in 10, and one_by_one rewrites the file
            // once for every slot picked.
            if (std::uniform_int_distribution<int>(0, 9)(random) != 0) continue;
            const EchoResults r{k, k % 3, 0, 2 * k, k % 5, 1};
            all[k] = r;
            one_by_one = update_day_file(&one_by_one, one_slot(k / 6, k % 6, r));
        }
        // A trial that picked no slot is skipped, since a run with no picture does not rewrite the
        // file.
        if (all == DaySlots{}) continue;  // no picture: the day file is not rewritten
        EXPECT_EQ(update_day_file(&existing, all), one_by_one);
    }
}

// Placeholders is the number of slots of the given hour expected to hold a placeholder, and sums
// holds the six expected column totals for that hour; these are 64-bit, so two 32-bit maxima add
// up without wrapping.
struct SumCase {
    const char* rule;
    std::vector<std::string> lines;  // after the heading
    int hour;
    int placeholders;
    std::array<std::int64_t, 6> sums;
};

TEST(DayFile, hourly_sums_follow_the_lenient_rules) {
    const SumCase cases[] = {
        {"one picture among placeholders",
         {slot_line(10, 0, {3, 1, 0, 25, 9, 0}), placeholder_line(10, 1)},
         10,
         1,
         {3, 1, 0, 25, 9, 0}},
        {"all slots of the hour add up",
         {slot_line(4, 0, {4, 0, 0, 0, 0, 0}), slot_line(4, 1, {5, 0, 0, 0, 0, 0}),
          slot_line(4, 2, {0, 0, 0, 0, 0, 0}), slot_line(4, 3, {0, 0, 0, 0, 0, 0}),
          slot_line(4, 4, {1, 0, 0, 0, 0, 0}), placeholder_line(4, 5)},
         4,
         1,
         {10, 0, 0, 0, 0, 0}},
        {"the hour is the label's first two characters",
         {"07:99\t2\t2\t2\t2\t2\t2", " 7:10\t1\t1\t1\t1\t1\t1"},
         7,
         0,
         {3, 3, 3, 3, 3, 3}},
        {"fields are trimmed and read leniently",
         {"08:00\t 3x \tabc\t-2\t\t 7 \t4"},
         8,
         0,
         {3, 0, -2, 0, 7, 4}},
        {"only count10 exactly ? marks a placeholder",
         {"09:00\t ? \t?\t?\t?\t?\t?", "09:10\t1\t?\t?\t?\t?\t?", "09:20\t??\t1\t1\t1\t1\t1"},
         9,
         1,
         {1, 1, 1, 1, 1, 1}},
        {"the rest of the line is length30",
         {"11:00\t1\t2\t3\t4\t5\t6\t7\t8"},
         11,
         0,
         {1, 2, 3, 4, 5, 6}},
        {"missing fields add 0", {"12:00\t5"}, 12, 0, {5, 0, 0, 0, 0, 0}},
        {"hours outside 0-23 are ignored",
         {"24:00\t5\t5\t5\t5\t5\t5", "-1:00\t5\t5\t5\t5\t5\t5", "23:00\t1\t0\t0\t0\t0\t0"},
         23,
         0,
         {1, 0, 0, 0, 0, 0}},
        {"sums do not overflow",
         {"13:00\t2147483647", "13:10\t2147483647"},
         13,
         0,
         {4294967294LL, 0, 0, 0, 0, 0}},
    };
    for (const SumCase& c : cases) {
        SCOPED_TRACE(c.rule);
        // The heading is all digits here, so any wrong counting of it as a slot line would change
        // a sum.
        std::vector<std::string> lines = {"1\t2\t3\t4\t5\t6\t7"};  // the heading is not counted
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        const DayHours hours = sum_day_file(text::join_crlf(lines));
        EXPECT_EQ(hours.placeholders[c.hour], c.placeholders);
        // Only the case's own hour is checked, both for its placeholder count and for each of its
        // six sums.
        for (int s = 0; s < 6; ++s) EXPECT_EQ(hours.sums[s][c.hour], c.sums[s]) << "sum " << s;
    }
}

// kMaxSlotLinesRead lines that each add 1 to the 00:00 sum must total exactly kMaxSlotLinesRead;
// if the extra line were read, it would add 1000 more.
TEST(DayFile, lines_beyond_the_writers_storage_are_ignored) {
    std::vector<std::string> lines = {std::string(kDayFileHeading)};
    for (int i = 0; i < kMaxSlotLinesRead; ++i) lines.push_back("00:00\t1\t0\t0\t0\t0\t0");
    lines.push_back("00:00\t1000\t0\t0\t0\t0\t0");
    EXPECT_EQ(sum_day_file(text::join_crlf(lines)).sums[0][0], kMaxSlotLinesRead);
}

}  // namespace
}  // namespace skyquilt::hrofft
