// Filling a month from a file of dated hourly lines (MAnalyzer, Spectrum Lab).
#include "core/sources/dated_lines_import.hpp"

#include "core/files/line_file.hpp"
#include "core/sources/count_field.hpp"

namespace skyquilt::sources::detail {

void import_dated_lines(const std::filesystem::path& file, YearMonth month,
                        std::size_t max_count_chars, ProgressBar bar, data::MonthMatrix& matrix) {
    // Read first: a file that cannot be read leaves the matrix as it was, so nothing saved
    // afterwards can replace a month of counts with an empty one.
    data::MonthMatrix filled;
    filled.clear();
    text::for_each_line(file, [&](std::string_view line) {
        bar.advance();
        if (const auto hour = read_dated_line(line, month, max_count_chars))
            filled.at(hour->day, hour->hour) = hour->count;
        return true;
    });
    matrix = filled;
    bar.finish();
}

}  // namespace skyquilt::sources::detail
