// The year page and its small month charts.
#include "report/station_year.hpp"

#include <algorithm>

#include "core/chart/count_colour.hpp"
#include "core/chart/export.hpp"
#include "core/data/interference.hpp"
#include "core/time/calendar.hpp"
#include "core/time/time_text.hpp"
#include "report/station_page.hpp"

namespace skyquilt::report {

namespace {

constexpr int kMonths = 12;
// The small chart: a cell of kCellW x kCellH pixels per hour, in a one-pixel frame.
constexpr int kCellW = 4;
constexpr int kCellH = 3;

// Turns the month into a running count of months, subtracts n and splits it back into year and
// month. For example, March 2027 with n = 4 gives key 2027*12 + 2 - 4 = 24322, which splits into
// 24322/12 = 2026 and 24322%12 + 1 = 11, so November 2026. Integer division truncates toward zero,
// so the key must stay non-negative.
app::YearMonth months_before(app::YearMonth m, int n) {
    const int key = m.year * 12 + (m.month - 1) - n;
    return {key / 12, key % 12 + 1};
}

// Hours still to come that have no count fall into neither total.
struct MonthSummary {
    int counted = 0;       // hours with a count (0 included)
    int without_data = 0;  // hours gone by without a count
};

// The month's hours gone by at `now`: all of an ended month, the finished hours of the current.
MonthSummary summary(const MonthCounts& counts, const app::DateTime& now) {
    MonthSummary s;
    // Any month other than the one of `now` is taken as wholly gone by, so all its hours are
    // judged.
    const bool current = counts.month.year == now.year && counts.month.month == now.month;
    // Only the month's real days are scanned, so matrix rows past its last day never enter the
    // totals.
    const int days = app::days_in_month(counts.month.month, counts.month.year);
    for (int d = 1; d <= days; ++d)
        for (int h = 0; h < data::kHours; ++h) {
            // With now on the 14th at 09:xx, days 1 to 13 and hours 0 to 8 of the 14th are gone.
            // Hour 9, still running, and the later days are not.
            const bool gone = !current || d < now.day || (d == now.day && h < now.hour);
            // A negative cell means no count; a count of 0 is still an hour counted, whether gone
            // or not.
            if (counts.matrix.at(d, h) >= 0)
                ++s.counted;
            else if (gone)
                ++s.without_data;
        }
    return s;
}

std::string month_card(const Station& station, const app::DateTime& now, app::YearMonth m) {
    // Each card reads its month's file, and the mini chart request for that month reads it again.
    const MonthCounts counts = read_month_counts(station, m);
    const std::string query = month_query(m);
    const std::string label = m.month_text() + "/" + m.year_text();
    // The whole card is one link to the month's page.
    std::string out = "<li><a href=\"/?month=" + query + "\"><h2>" + label + "</h2>";
    // A missing file is told apart from an unreadable one. The problem text comes from the file,
    // so it passes through markup_text before going into the page.
    if (!counts.present) return out + "<p class=\"none\">No monthly count file</p></a></li>\n";
    if (!counts.problem.empty())
        return out + "<p class=\"none\">Unreadable: " + markup_text(counts.problem) +
               "</p></a></li>\n";
    const MonthSummary s = summary(counts, now);
    // These sizes are the same sums as the canvas in mini_chart_png, so the page reserves the
    // image's exact space.
    out += "<img src=\"/mini.png?month=" + query + "\" alt=\"Counts of " + label + "\" width=\"" +
           std::to_string(data::kDays * kCellW + 2) + "\" height=\"" +
           std::to_string(data::kHours * kCellH + 2) + "\">";
    out += "<dl><dt>Meteors</dt><dd class=\"total\">" + std::to_string(counts.total) +
           "</dd><dt>Hours counted</dt><dd>" + std::to_string(s.counted) +
           "</dd><dt>Without data</dt><dd>" + std::to_string(s.without_data) + "</dd></dl>";
    return out + "</a></li>\n";
}

}  // namespace

std::string year_html(const Station& station, const app::DateTime& now) {
    // Escaped once, then used in both the title and the heading.
    const std::string name = markup_text(station_title(station));
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>" +
        name +
        " - the year</title>\n"
        "<link rel=\"stylesheet\" href=\"/station.css\">\n"
        "<link rel=\"alternate\" type=\"application/atom+xml\" href=\"/feed.atom\">\n"
        "</head>\n<body>\n<header><h1 id=\"station\">" +
        name +
        "</h1><p>The last twelve months &middot; <a href=\"/\">station page</a></p></header>\n"
        "<ol id=\"year\" class=\"year\">\n";
    const app::YearMonth current{now.year, now.month};
    // i = 0 is the month of `now` itself, so the cards run newest first.
    for (int i = 0; i < kMonths; ++i) out += month_card(station, now, months_before(current, i));
    out += "</ol>\n<p class=\"when\">As of " + app::minute_stamp(now) + "</p>\n</body></html>\n";
    return out;
}

std::string mini_chart_png(const Station& station, app::YearMonth month) {
    const MonthCounts counts = read_month_counts(station, month);
    if (!counts.present || !counts.problem.empty()) return "";
    // The scale's top is the month's largest count but the interference hints: one carrier's
    // hour would paint the rest of the month blue.
    data::MonthMatrix scaled = counts.matrix;
    // Only the copy used for the scale loses these hours. The cells below are painted from the
    // unchanged counts.matrix.
    for (const data::InterferenceHour& h : data::interference_hours(counts.matrix))
        scaled.at(h.day, h.hour) = 0;
    // Starts at 1, so a month of zeros or of no data still gives count_colour a top above 0.
    std::int32_t maximum = 1;
    for (const auto& row : scaled.cells)
        for (const std::int32_t c : row) maximum = std::max(maximum, c);
    // The two extra pixels each way, left unpainted, stay the grey frame around the cells.
    chart::Canvas canvas(data::kDays * kCellW + 2, data::kHours * kCellH + 2, {190, 190, 190});
    // Every month paints all kDays rows of the matrix, including those past a short month's end.
    for (int d = 1; d <= data::kDays; ++d)
        for (int h = 0; h < data::kHours; ++h) {
            // Day 3, hour 2 gives x = 1 + 2*4 = 9 and y = 1 + 2*3 = 7, so its cell is filled from
            // (9,7) to (13,10).
            const int x = 1 + (d - 1) * kCellW;
            const int y = 1 + h * kCellH;
            canvas.fill_rect(x, y, x + kCellW, y + kCellH,
                             chart::count_colour(counts.matrix.at(d, h), maximum));
        }
    return chart::encode_png(canvas);
}

}  // namespace skyquilt::report
