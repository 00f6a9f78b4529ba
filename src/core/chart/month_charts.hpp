// A monthly count file drawn as its month's two pictures and written as the chart PNG and
// the upload JPEG, as the command-line `render` does and as live mode does for a month that
// has ended but whose file changed after its end.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/chart/font.hpp"
#include "core/station/observer.hpp"

namespace skyquilt::chart {

struct MonthChartsRequest {
    std::filesystem::path count_file;      // the monthly count file to draw
    std::filesystem::path working_folder;  // the pictures go to its img/
    std::string month_text;                // "01".."12": the month the file holds
    std::string year_text;                 // four digits
    int day = 1;                           // the day whose hours the histogram shows
    std::string_view web_host;
};

struct MonthChartsWritten {
    std::filesystem::path png;
    std::filesystem::path jpeg;
};

// Draws `request.count_file` and writes img/<stem>_<MM><YYYY>.png and .jpg. Throws
// std::runtime_error when the file cannot be read or a picture cannot be written (the
// previous picture then stays whole).
MonthChartsWritten write_month_charts(const MonthChartsRequest& request, const Font& font,
                                      const app::Observer& observer);

// Whether a month's picture must be drawn again before it goes anywhere: it is missing, or
// older than the count file it was drawn from (a month imported or brought in since).
bool chart_outdated(const std::filesystem::path& picture, const std::filesystem::path& count_file);

}  // namespace skyquilt::chart
