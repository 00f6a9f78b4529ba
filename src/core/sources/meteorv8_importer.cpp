// Meteor v 8 importer.
#include "core/sources/meteorv8_importer.hpp"

#include <cstdio>

#include "core/files/line_file.hpp"
#include "core/sources/count_field.hpp"

namespace skyquilt::sources {

namespace {

// Meteor v 8 writes the count in a field of at most six characters.
constexpr std::size_t kCountChars = 6;

}  // namespace

std::string meteorv8_day_key(int day, YearMonth month) {
    char key[48];
    std::snprintf(key, sizeof key, "%02d%02d%04d", day, month.month, month.year);
    return key;
}

std::string meteorv8_file_name(std::string_view day_key) { return std::string(day_key) + ".sta"; }

void import_meteorv8(const std::filesystem::path& file, std::string_view day_key, YearMonth month,
                     data::MonthMatrix& matrix, const Progress& progress) {
    auto bar = ProgressBar::single_steps(progress);
    const int day = number_at(day_key, 1, 2);
    if (number_at(day_key, 5, 4) != month.year || number_at(day_key, 3, 2) != month.month ||
        day < 1 || day > data::kDays) {
        bar.finish();
        return;
    }
    // Read first: a file that cannot be read leaves the day's counts as they were.
    data::MonthMatrix filled = matrix;
    filled.clear_day(day);
    text::for_each_line(file, [&](std::string_view line) {
        bar.advance();
        const int hour = number_at(line, 1, 2);  // a heading reads as hour 0
        const auto count = count_after_last(line, ';', kCountChars);
        // A line without ";" (a blank last line, say) has no count: it must not wipe hour 0.
        if (count && hour >= 0 && hour < data::kHours) filled.at(day, hour) = *count;
        return true;
    });
    matrix = filled;
    bar.finish();
}

}  // namespace skyquilt::sources
