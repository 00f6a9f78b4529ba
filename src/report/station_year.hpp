// The station's year at a glance: the last twelve months from their monthly count files, each
// with its hours counted, hours without data, total and a small chart, each linking to the
// month's page. Drawn from the files already there; nothing is stored.
#pragma once

#include <string>

#include "report/station_report.hpp"

namespace skyquilt::report {

// The page /year at `now`: the month of `now` first, then the eleven before it.
std::string year_html(const Station& station, const app::DateTime& now);

// A small chart of a month's counts (a cell per hour, days across, hours down, the chart's
// colours); empty when the month has no readable monthly count file.
std::string mini_chart_png(const Station& station, app::YearMonth month);

}  // namespace skyquilt::report
