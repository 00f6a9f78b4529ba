// Finding month and year in a path.
#include "core/sources/month_in_path.hpp"

#include <utility>

namespace skyquilt::sources {

namespace {

// The number the digits of `text` write, or -1 when one of them is not a digit.
int digits_value(std::string_view text) {
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::optional<MonthYearText> find_month_year(std::string_view path) {
    // Trying every month 01-12 and, within it, every year 1993-2100 and keeping the last
    // match is the same as keeping the largest (month, year) pair present: one pass over the
    // path finds it.
    std::optional<std::pair<int, int>> best;
    std::size_t best_at = 0;
    for (std::size_t i = 0; i + 6 <= path.size(); ++i) {
        const int month = digits_value(path.substr(i, 2));
        const int year = digits_value(path.substr(i + 2, 4));
        if (month < 1 || month > 12 || year < 1993 || year > 2100) continue;
        if (!best || std::pair(month, year) > *best) {
            best = std::pair(month, year);
            best_at = i;
        }
    }
    if (!best) return std::nullopt;
    return MonthYearText{std::string(path.substr(best_at, 2)),
                         std::string(path.substr(best_at + 2, 4))};
}

}  // namespace skyquilt::sources
