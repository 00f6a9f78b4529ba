// The month and year of a monthly count file, found in its path.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace skyquilt::sources {

struct MonthYearText {
    std::string month;  // "01".."12"
    std::string year;   // "1993".."2100"
    bool operator==(const MonthYearText&) const = default;
};

// Searches the whole path (folders included) for a two-digit month 01-12 directly followed
// by a four-digit year 1993-2100, trying months in order and, within each, years in order;
// the last match wins (so 06 2026 in a folder and 07 2026 in the name give 07 2026).
// nullopt when nothing matches.
std::optional<MonthYearText> find_month_year(std::string_view path);

}  // namespace skyquilt::sources
