// Count fields and dated lines shared by the MAnalyzer and Spectrum Lab importers.
#include "core/sources/count_field.hpp"

#include "core/data/month_matrix.hpp"
#include "core/text/lenient_int.hpp"
#include "core/text/trim.hpp"

namespace skyquilt::sources {

std::int32_t number_at(std::string_view text, std::size_t first, std::size_t count) {
    // A position beyond the text's end gives 0 instead of letting substr throw; from a valid
    // position, substr stops at the text's end, so a short field reads only what is there.
    if (text.size() < first) return 0;
    return text::lenient_int(text.substr(first - 1, count));
}

std::optional<std::int32_t> count_after_last(std::string_view line, char separator,
                                             std::size_t max_chars) {
    // rfind takes the last separator, so in "2024031506,x,17" only "17" is the count field.
    const auto at = line.rfind(separator);
    if (at == std::string_view::npos) return std::nullopt;
    return text::lenient_int(text::trim(line.substr(at + 1, max_chars)));
}

// For March 2024, "2024031506,42" passes the year and month test and gives day 15, hour 6, count
// 42.
std::optional<HourCount> read_dated_line(std::string_view line, YearMonth month,
                                         std::size_t max_count_chars) {
    // Headings, comments and blank lines fail the year test.
    if (number_at(line, 1, 4) != month.year || number_at(line, 5, 2) != month.month)
        return std::nullopt;
    const int day = number_at(line, 7, 2);
    const int hour = number_at(line, 9, 2);
    // A line too short for the day or hour reads 0 there, which this check can reject.
    if (!data::MonthMatrix::contains(day, hour)) return std::nullopt;
    const auto count = count_after_last(line, ',', max_count_chars);
    if (!count) return std::nullopt;
    return HourCount{day, hour, *count};
}

}  // namespace skyquilt::sources
