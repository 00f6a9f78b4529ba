// Meteor MSD importer.
#include "core/sources/msd_importer.hpp"

#include <stdexcept>
#include <system_error>

#include "core/files/line_file.hpp"
#include "core/platform/os_file.hpp"
#include "core/sources/count_field.hpp"
#include "core/text/lenient_int.hpp"
#include "core/text/trim.hpp"

namespace skyquilt::sources {

namespace {

std::int32_t hour_count(std::string_view line) {
    if (const auto count = count_after_last(line, '|')) return *count;
    return text::lenient_int(text::trim(line));
}

bool daily_file_exists(const std::filesystem::path& file) {
    std::error_code ec;
    const bool exists = std::filesystem::exists(file, ec);
    if (ec) throw std::runtime_error("Cannot read " + app::path_text(file) + ": " + ec.message());
    return exists;
}

}  // namespace

std::string msd_daily_file_name(int day, YearMonth month) {
    return std::to_string(day) + "-" + std::to_string(month.month) + "-" +
           std::to_string(month.year - 2000) + ".hor";
}

void import_msd(const std::filesystem::path& folder, YearMonth month, data::MonthMatrix& matrix,
                const Progress& progress) {
    // A folder that has gone (a disconnected drive) must not pass for a month without data:
    // the month would be saved over the observer's monthly count file as all "??? ".
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        throw std::runtime_error("Meteor MSD folder " + app::path_text(folder) + " not found");
    auto bar = ProgressBar::quarter_steps(progress);
    data::MonthMatrix filled;
    filled.clear();
    for (int day = 1; day <= data::kDays; ++day) {
        const auto file = folder / msd_daily_file_name(day, month);
        if (!daily_file_exists(file)) continue;
        // Lines after the 24th are only counted (they move the progress bar), not kept.
        int hour = 0;
        text::for_each_line(file, [&](std::string_view line) {
            bar.advance();
            if (hour < data::kHours) filled.at(day, hour) = hour_count(line);
            ++hour;
            return true;
        });
    }
    matrix = filled;
    bar.finish();
}

}  // namespace skyquilt::sources
