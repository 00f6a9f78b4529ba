// The count field of a detection program's line, and its dated lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/sources/year_month.hpp"

namespace skyquilt::sources {

inline constexpr std::size_t kWholeField = std::string_view::npos;

// The lenient integer of at most `count` characters from 1-based position `first`; a text
// too short for the position gives 0.
std::int32_t number_at(std::string_view text, std::size_t first, std::size_t count);

// The text after the last `separator`, cut to at most `max_chars` characters, trimmed of
// blanks and control characters and converted by the lenient integer rule. A line without
// the separator has no count field: nullopt.
std::optional<std::int32_t> count_after_last(std::string_view line, char separator,
                                             std::size_t max_chars = kWholeField);

// One hour's count as read from a dated line.
struct HourCount {
    int day = 0;
    int hour = 0;
    std::int32_t count = 0;
};

// A line laid out as year (positions 1-4), month (5-6), day (7-8), hour (9-10), then
// anything, then "," and the count (MAnalyzer, Spectrum Lab). nullopt unless the line is of
// `month`, its day and hour have a cell in the month count matrix and it has a count field.
std::optional<HourCount> read_dated_line(std::string_view line, YearMonth month,
                                         std::size_t max_count_chars);

}  // namespace skyquilt::sources
