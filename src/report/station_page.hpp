// The station page: one HTML page that reads without scripts (the observer's name, the live
// state, the month's chart and counts, the latest events), its style and its small script,
// which refreshes the changing part every minute.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "report/station_report.hpp"

namespace skyquilt::report {

// How many event log lines the page shows.
inline constexpr std::size_t kPageEvents = 60;

// "2026-12" of a month query; nothing unless it is exactly YYYY-MM with a month 01-12.
std::optional<app::YearMonth> parse_month_query(std::string_view text);
std::string month_query(app::YearMonth month);

// The whole page for `month` (the month of `now` unless another was chosen).
std::string page_html(const Station& station, const app::DateTime& now, app::YearMonth month);
// The part the script replaces each minute: live state, counts and events.
std::string panel_html(const Station& station, const app::DateTime& now, app::YearMonth month);

// Files of the month in img/: the chart PNG and the upload JPEG.
std::filesystem::path chart_png_file(const Station& station, app::YearMonth month);
std::filesystem::path upload_jpeg_file(const Station& station, app::YearMonth month);

// Text for HTML or XML: UTF-8 (the program's own files hold Windows-1252 bytes), with the
// characters markup gives a meaning escaped and control characters left out.
std::string markup_text(std::string_view bytes);
// The observer's name, or "Skyquilt station" before the observer form is filled in.
std::string station_title(const Station& station);

// A grey picture shown where a month has no chart yet.
const std::string& placeholder_png();

extern const std::string_view kStationCss;
extern const std::string_view kStationJs;

}  // namespace skyquilt::report
