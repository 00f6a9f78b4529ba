// A month of a year: the month an importer fills, a monthly file's month, a CLI option.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/text/zero_padded.hpp"

namespace skyquilt::app {

// The months' names in English, as the charts and the mails write them; January first.
inline constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

struct YearMonth {
    int year = 0;
    int month = 0;  // 1-12
    bool operator==(const YearMonth&) const = default;

    // The texts file names are made of: "03" and "2021".
    std::string month_text() const { return zero_padded(month, 2); }
    std::string year_text() const { return zero_padded(year, 4); }
};

}  // namespace skyquilt::app
