// Month and year of a monthly count file, found in its path.
#include "core/sources/month_in_path.hpp"

#include <gtest/gtest.h>

#include <string>

namespace skyquilt::sources {
namespace {

TEST(FindMonthYear, keeps_the_last_match_in_month_then_year_order) {
    const struct {
        std::string path;
        const char* month;  // nullptr: no match
        const char* year;
    } cases[] = {
        {"C:\\VESK\\vesk\\NAME_052021vesk.TXT", "05", "2021"},
        {"/data/062026/NAME_072026vesk.TXT", "07", "2026"},
        {"/data/072026/NAME_062026vesk.TXT", "07", "2026"},  // order of search, not of path
        {"/a/NAME_052025_052024vesk.TXT", "05", "2025"},     // later year wins
        {"/122000/NAME_012030vesk.TXT", "12", "2000"},       // later month wins
        {"NAME_011993vesk.TXT", "01", "1993"},
        {"NAME_122100vesk.TXT", "12", "2100"},
        {"NAME_011992vesk.TXT", nullptr, nullptr},  // years before 1993
        {"NAME_012101vesk.TXT", nullptr, nullptr},  // and after 2100
        {"NAME_132026vesk.TXT", nullptr, nullptr},  // no month 13 (and no 32026)
        {"NAME_002026vesk.TXT", nullptr, nullptr},
        {"NAME_MonthYearvesk.TXT", nullptr, nullptr},
        {"", nullptr, nullptr},
        {"0120261", "01", "2026"},
        {"/2026/12/NAME.TXT", nullptr, nullptr},  // digits must be adjacent
        {std::string(1 << 20, '9') + "032026", "03", "2026"},
    };
    for (const auto& c : cases) {
        const auto found = find_month_year(c.path);
        const std::string shown = c.path.substr(0, 60);
        if (!c.month) {
            EXPECT_FALSE(found.has_value()) << shown;
            continue;
        }
        ASSERT_TRUE(found.has_value()) << shown;
        EXPECT_EQ(found->month, c.month) << shown;
        EXPECT_EQ(found->year, c.year) << shown;
    }
}

}  // namespace
}  // namespace skyquilt::sources
