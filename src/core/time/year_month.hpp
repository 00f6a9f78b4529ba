// A month of a year: the month an importer fills, a monthly file's month, a CLI option.
#pragma once

#include <string>

#include "core/text/zero_padded.hpp"

namespace skyquilt::app {

struct YearMonth {
    int year = 0;
    int month = 0;  // 1-12
    bool operator==(const YearMonth&) const = default;

    // The texts file names are made of: "03" and "2021".
    std::string month_text() const { return zero_padded(month, 2); }
    std::string year_text() const { return zero_padded(year, 4); }
};

}  // namespace skyquilt::app
