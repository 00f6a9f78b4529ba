// The ended month's summary mail.
#include "core/alert/month_summary.hpp"

#include <string_view>

#include "core/files/line_file.hpp"
#include "core/station/event_log.hpp"
#include "core/text/zero_padded.hpp"
#include "core/time/calendar.hpp"

namespace skyquilt::alert {

namespace {

// An event line's details: what follows "YYYY-MM-DD hh:mm:ss EVENT ".
std::string_view details_of(std::string_view line) {
    // Skips three space-ended fields (date, time, event name), so "D T upload done 12" gives "done
    // 12"; a line with fewer than three spaces gives an empty view.
    std::size_t at = 0;
    for (int field = 0; field < 3; ++field) {
        at = line.find(' ', at);
        if (at == std::string_view::npos) return {};
        ++at;
    }
    return line.substr(at);
}

std::string day_hour(app::YearMonth m, int day, int hour) {
    // Day 5 and hour 7 give the month's year and month text followed by "-05 07h".
    return m.year_text() + "-" + m.month_text() + "-" + app::zero_padded(day, 2) + " " +
           app::zero_padded(hour, 2) + "h";
}

std::string plural(long n, const char* one, const char* many) {
    // Only exactly 1 takes the singular: 0 gives "0 meteors", 1 gives "1 meteor".
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string month_name(app::YearMonth month) {
    // A month outside 1..12 is named "Month" rather than indexing kMonthNames out of range.
    const bool known = month.month >= 1 && month.month <= 12;
    return std::string(known ? app::kMonthNames[static_cast<std::size_t>(month.month - 1)]
                             : std::string_view("Month")) +
           " " + month.year_text();
}

UploadTally tally_uploads(const std::filesystem::path& folder, app::YearMonth month) {
    UploadTally tally;
    const auto log = app::event_log_file(folder, month);
    std::error_code ec;
    // A missing log, or one whose existence cannot be checked, gives a zero tally; a log that
    // exists but cannot be read fails in for_each_line.
    if (!std::filesystem::exists(log, ec)) return tally;
    text::for_each_line(log, [&](std::string_view line) {
        // Only "upload" events count; their details must begin with "done" or "aborted", and any
        // other upload line counts as neither.
        if (app::event_name(std::string(line)) == "upload") {
            const std::string_view details = details_of(line);
            if (details.starts_with("done")) ++tally.done;
            if (details.starts_with("aborted")) ++tally.aborted;
        }
        return true;
    });
    return tally;
}

MonthSummary summarise_month(app::YearMonth month, const data::MonthMatrix& matrix,
                             UploadTally uploads) {
    MonthSummary s;
    s.month = month;
    s.uploads = uploads;
    const int days = app::days_in_month(month.month, month.year);
    s.hours = days * data::kHours;
    for (int d = 1; d <= days; ++d)
        for (int h = 0; h < data::kHours; ++h) {
            const std::int32_t v = matrix.at(d, h);
            // A negative value marks an hour without a count. It adds neither to counted nor to
            // meteors, while a 0 counts as counted.
            if (v < 0) continue;
            ++s.counted;
            s.meteors += v;
            // The strict > keeps the earliest of equal maxima (by day, then hour), and v > 0
            // leaves a month of zeros with no biggest hour.
            if (v > 0 && (!s.biggest || v > s.biggest->count)) s.biggest = BiggestHour{d, h, v};
        }
    s.interference = data::interference_hours(matrix);
    return s;
}

Mail summary_mail(const MailContext& c, const MonthSummary& s, std::optional<Attachment> chart) {
    const std::string month = month_name(s.month);
    // These are the hours marked negative in the matrix: for example, 744 hours with 700 counted
    // gives 44.
    const int without = s.hours - s.counted;
    Mail mail;
    mail.subject = c.title + ": " + month + ", " + plural(s.meteors, "meteor", "meteors") + ", " +
                   std::to_string(without) + " hours without data";
    std::string b = c.title + "\n\nThe month's summary: " + month + "\n";
    b += "Hours counted: " + std::to_string(s.counted) + " of " + std::to_string(s.hours) + " (" +
         plural(s.meteors, "meteor", "meteors") + ")\n";
    b += "Hours without data: " + std::to_string(without) + "\n";
    b += "Uploads: " + std::to_string(s.uploads.done) + " done, " +
         std::to_string(s.uploads.aborted) + " aborted\n";
    if (s.biggest)
        b += "The biggest hour: " + day_hour(s.month, s.biggest->day, s.biggest->hour) + ", " +
             plural(s.biggest->count, "meteor", "meteors") + "\n";
    else
        b += "The biggest hour: none (no meteors counted)\n";
    if (!s.interference.empty()) {
        b += "Hours that look like interference rather than meteors (the count file keeps "
             "them):\n";
        for (const auto& h : s.interference)
            b += "  " + day_hour(s.month, h.day, h.hour) + ": " + std::to_string(h.count) +
                 " (usually " + std::to_string(h.usual) + ")\n";
    }
    b += chart ? "The month's chart is attached (" + chart->name + ").\n"
               : std::string("The month's chart could not be attached.\n");
    b += "At " + c.when + ".\n";
    mail.body = b +
                "\nSent by the station's Skyquilt program once a month (the month's "
                "summary: skyquilt-cli config --alert-summary, ALERT.INI).\n";
    // The station page line comes after the footer, and only when an address is set.
    if (!c.page_address.empty()) mail.body += "Station page: " + c.page_address + "\n";
    if (chart) mail.attachments.push_back(std::move(*chart));
    return mail;
}

}  // namespace skyquilt::alert
