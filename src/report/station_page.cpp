// The station page's HTML, built from the same lines `status` prints.
#include "report/station_page.hpp"

#include <set>
#include <utility>

#include "core/chart/canvas.hpp"
#include "core/chart/export.hpp"
#include "core/data/interference.hpp"
#include "core/data/month_files.hpp"
#include "core/station/event_log.hpp"
#include "core/station/station_folder.hpp"
#include "core/text/cp1252.hpp"
#include "core/time/time_text.hpp"

namespace skyquilt::report {

namespace {

// Paths on the station are UTF-8; the program's own files hold Windows-1252 bytes.
bool valid_utf8(std::string_view s) {
    // The lead byte's top bits give the sequence length: 0xxxxxxx is one byte, 110xxxxx two,
    // 1110xxxx three, 11110xxx four. Anything else fails, such as a lone continuation byte
    // 10xxxxxx or a byte from 0xF8 up.
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80         ? 1
                              : (c >> 5) == 6  ? 2
                              : (c >> 4) == 14 ? 3
                              : (c >> 3) == 30 ? 4
                                               : 0;
        // A sequence cut short by the end of the text fails as well. Each following byte must be
        // 10xxxxxx, so a Windows-1252 byte such as 0xE9 followed by a plain letter fails here.
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += n;
    }
    return true;
}

// Text for the page: UTF-8, with the characters HTML gives a meaning escaped.
std::string html(std::string_view bytes) {
    // The choice is made for the whole text: one invalid sequence sends every byte through the
    // Windows-1252 conversion.
    const std::string utf8 = valid_utf8(bytes) ? std::string(bytes) : text::utf8_from_cp1252(bytes);
    std::string out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                // Control characters other than tab are dropped, newlines included. Bytes from
                // 0x80 up are kept, since they are parts of UTF-8 sequences after the conversion
                // above.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
        }
    }
    return out;
}

std::string month_label(app::YearMonth m) { return m.month_text() + "/" + m.year_text(); }

bool same_month(app::YearMonth m, const app::DateTime& t) {
    return m.year == t.year && m.month == t.month;
}

void lines_html(std::string& out, const std::vector<StatusLine>& lines) {
    for (const StatusLine& line : lines)
        out += "<dt>" + html(line.label) + "</dt><dd>" + html(line.value) + "</dd>\n";
}

// Today's hours as a grid of 24 cells; hours still to come are empty.
void today_html(std::string& out, const MonthCounts& counts, const app::DateTime& now) {
    out += "<h2>Today (" + std::to_string(now.day) + ")</h2>\n<ol class=\"hours\">";
    for (int h = 0; h < data::kHours; ++h) {
        out += "<li><span>" + std::to_string(h) + "h</span>";
        // Only hours up to the current one are read from the matrix. For example, at 09:40 the
        // cells 0h to 9h are filled and 10h to 23h stay empty.
        out += h <= now.hour ? count_text(counts.matrix.at(now.day, h)) : "";
        out += "</li>";
    }
    out += "</ol>\n";
}

// The monthly count file's cells, one row per day, "???" as the file shows it.
void month_table_html(std::string& out, const MonthCounts& counts, const app::DateTime& now) {
    out += "<h2>Counts " + month_label(counts.month) + "</h2>\n";
    // A missing count file, or one with a problem, gets only the heading and no table.
    if (!counts.present || !counts.problem.empty()) return;
    out += "<div class=\"scroll\"><table id=\"counts\"><thead><tr><th>Day</th>";
    for (int h = 0; h < data::kHours; ++h) out += "<th>" + std::to_string(h) + "</th>";
    out += "<th>Total</th></tr></thead><tbody>\n";
    // The interference hours are gathered once into a set, so each cell is a single lookup by
    // (day, hour).
    std::set<std::pair<int, int>> loud;
    for (const data::InterferenceHour& h : data::interference_hours(counts.matrix))
        loud.insert({h.day, h.hour});
    // Every day from 1 to data::kDays gets a row, whatever the month's length.
    for (int d = 1; d <= data::kDays; ++d) {
        long total = 0;
        // The today mark needs both the current month and the current day, so a past month's table
        // never shows one.
        const bool today = same_month(counts.month, now) && d == now.day;
        out += today ? "<tr class=\"today\">" : "<tr>";
        out += "<th>" + std::to_string(d) + "</th>";
        for (int h = 0; h < data::kHours; ++h) {
            const std::int32_t c = counts.matrix.at(d, h);
            if (c > 0) total += c;
            if (c < 0)
                out +=
                    "<td class=\"none\">???"
                    "</td>";
            else if (loud.count({d, h}))
                out += "<td class=\"interference\" title=\"interference?\">" + std::to_string(c) +
                       "</td>";
            else
                out += "<td>" + std::to_string(c) + "</td>";
        }
        out += "<td>" + std::to_string(total) + "</td></tr>\n";
    }
    out += "</tbody></table></div>\n";
}

void events_html(std::string& out, const Station& station, const app::DateTime& now) {
    out += "<h2>Latest events</h2>\n";
    // The page asks the same event log as the feed but keeps only kPageEvents lines. They are
    // shown in the order the log reader returns them, each escaped like any other text.
    const auto events = app::latest_events(station.folder, {now.year, now.month}, kPageEvents);
    if (events.empty()) {
        out += "<p>No events logged yet.</p>\n";
        return;
    }
    out += "<ol id=\"events\" class=\"events\">\n";
    for (const std::string& line : events) out += "<li>" + html(line) + "</li>\n";
    out += "</ol>\n";
}

std::string stamp(const app::DateTime& t) { return app::minute_stamp(t); }

std::string station_name(const Station& station) {
    return station.observer.empty() ? "Skyquilt station" : station.observer;
}

}  // namespace

// The feed escapes its XML text through this same function, so both outputs share the UTF-8 check
// and the escaping.
std::string markup_text(std::string_view bytes) { return html(bytes); }

std::string station_title(const Station& station) { return station_name(station); }

std::optional<app::YearMonth> parse_month_query(std::string_view text) {
    if (text.size() != 7 || text[4] != '-') return std::nullopt;
    // Only the shape YYYY-MM is accepted: "2024-3" fails on size and "2024/03" on the dash. The
    // digit check also keeps std::stoi below from throwing.
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u})
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    const app::YearMonth m{std::stoi(std::string(text.substr(0, 4))),
                           std::stoi(std::string(text.substr(5, 2)))};
    // A well-formed but impossible month such as "2024-13" or "2024-00" is refused here.
    if (m.month < 1 || m.month > 12) return std::nullopt;
    return m;
}

std::string month_query(app::YearMonth month) {
    return month.year_text() + "-" + month.month_text();
}

std::filesystem::path chart_png_file(const Station& station, app::YearMonth month) {
    return data::month_files(station.folder, station.stem, month).chart_png;
}

std::filesystem::path upload_jpeg_file(const Station& station, app::YearMonth month) {
    return data::month_files(station.folder, station.stem, month).monthly_jpeg;
}

// The picture is drawn and encoded once, on the first call. The static's initialisation is guarded
// by the language, so threads calling at the same time share the one string.
const std::string& placeholder_png() {
    static const std::string png = [] {
        chart::Canvas canvas(480, 270, {236, 236, 236});
        canvas.rectangle(0, 0, 480, 270, {190, 190, 190}, {236, 236, 236});
        // Each stripe runs from (x, 270) to (x + 270, 0). Starting at x = -270 lets the first
        // stripe end at the top-left corner, so the whole canvas is striped at 24-pixel steps.
        for (int x = -270; x < 480; x += 24) canvas.line(x, 270, x + 270, 0, {224, 224, 224});
        return chart::encode_png(canvas);
    }();
    return png;
}

// The panel is the part of the page that depends on the live state and the counts; page_html wraps
// it in the main element.
std::string panel_html(const Station& station, const app::DateTime& now, app::YearMonth month) {
    const MonthCounts counts = read_month_counts(station, month);
    std::vector<StatusLine> lines = live_lines(station, now);
    std::vector<StatusLine> month_lines = count_lines(counts, now);
    // Today's hours belong to the current month only.
    if (!same_month(month, now)) month_lines.resize(1);
    // Interference lines are added after the count lines for any month, past or current.
    for (StatusLine& line : interference_lines(counts)) month_lines.push_back(std::move(line));
    std::string out = "<section id=\"live\"><h2>Live state</h2>\n<dl>\n";
    lines_html(out, lines);
    lines_html(out, month_lines);
    out += "</dl>\n<p class=\"when\">As of " + stamp(now) + "</p></section>\n";
    out += "<section>";
    // The today grid needs the current month and a readable count file, the same conditions
    // month_table_html checks for its table.
    if (same_month(month, now) && counts.present && counts.problem.empty())
        today_html(out, counts, now);
    out += "</section>\n<section class=\"wide\">";
    month_table_html(out, counts, now);
    out += "</section>\n<section class=\"wide\">";
    events_html(out, station, now);
    out += "</section>\n";
    return out;
}

std::string page_html(const Station& station, const app::DateTime& now, app::YearMonth month) {
    const std::string name = html(station_name(station));
    const std::string query = month_query(month);
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>" +
        name +
        " - station page</title>\n"
        "<link rel=\"stylesheet\" href=\"/station.css\">\n"
        "<link rel=\"alternate\" type=\"application/atom+xml\" href=\"/feed.atom\">\n"
        "<script src=\"/station.js\" defer></script></head>\n<body>\n"
        "<header><h1 id=\"station\">" +
        name +
        "</h1><p>Skyquilt VESK Lab station page &middot; <a href=\"/year\">the year</a> "
        "&middot; <a href=\"/feed.atom\">feed</a></p></header>\n";
    out += "<form id=\"months\" method=\"get\" action=\"/\"><label>Month <select name=\"month\">";
    std::vector<app::YearMonth> months = months_present(station);
    const app::YearMonth current{now.year, now.month};
    // The current month is always offered, first, even before its file exists.
    if (std::find(months.begin(), months.end(), current) == months.end())
        months.insert(months.begin(), current);
    // A requested month with no file is added at the end, so the select always holds the option
    // marked selected.
    if (std::find(months.begin(), months.end(), month) == months.end()) months.push_back(month);
    for (const app::YearMonth& m : months)
        out += "<option value=\"" + month_query(m) + "\"" + (m == month ? " selected" : "") + ">" +
               month_label(m) + "</option>";
    out += "</select></label> <button type=\"submit\">Show</button></form>\n";
    std::error_code ec;
    // The error code keeps a filesystem error from throwing: such a file counts as absent, and the
    // same code is reused for the second check.
    const bool chart = std::filesystem::exists(chart_png_file(station, month), ec);
    const bool upload = std::filesystem::exists(upload_jpeg_file(station, month), ec);
    // Both images are requested whether or not a file exists; only the caption says when there is
    // no chart or upload image yet.
    out += "<div class=\"pictures\"><figure><img id=\"chart\" src=\"/chart.png?month=" + query +
           "\" alt=\"Chart of " + month_label(month) + "\"><figcaption>" +
           (chart ? "Chart " + month_label(month) : "No chart for " + month_label(month) + " yet") +
           "</figcaption></figure>\n";
    out += "<figure><img id=\"upload\" src=\"/upload.jpg?month=" + query +
           "\" alt=\"Upload image of " + month_label(month) + "\"><figcaption>" +
           (upload ? "Upload image " + month_label(month)
                   : "No upload image for " + month_label(month) + " yet") +
           "</figcaption></figure></div>\n";
    // The month in the query form is repeated in data-month on the panel.
    out += "<main id=\"panel\" data-month=\"" + query + "\">\n" + panel_html(station, now, month) +
           "</main>\n";
    out += "</body></html>\n";
    return out;
}

}  // namespace skyquilt::report
