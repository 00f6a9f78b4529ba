// The month an importer fills: the caller's clock reading (or the month asked for).
#pragma once

namespace skyquilt::sources {

struct YearMonth {
    int year = 0;
    int month = 0;  // 1-12
    bool operator==(const YearMonth&) const = default;
};

}  // namespace skyquilt::sources
