// The silence warning: a receiver or detection program that stopped is reported once, after
// the chosen number of hours without meteors (counts of 0: a deaf receiver) or without data
// (no count: a stopped program), and its return is reported too.
#include <cstdio>

#include "model/live_sources.hpp"
#include "model/model.hpp"
#include "model/scheduler.hpp"

namespace skyquilt::model {

namespace {

constexpr std::int64_t kHourMs = 3600000;

std::string clock_text(std::int64_t ms) {
    const DateTime t = from_naive_ms(ms);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", t.hour % 100, t.minute % 100);
    return text;
}

std::string date_text(std::int64_t ms) {
    const DateTime t = from_naive_ms(ms);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.year % 10000, t.month % 100,
                  t.day % 100, t.hour % 100, t.minute % 100);
    return text;
}

std::string hours_text(int n) { return std::to_string(n) + (n == 1 ? " hour" : " hours"); }

// "2 hours without meteors, 1 without data".
std::string empty_hours_text(const data::EmptyHours& empty) {
    return hours_text(empty.without_meteors) + " without meteors, " +
           std::to_string(empty.without_data) + " without data";
}

// The finished hours of the month in `matrix` (of `month`) from `since` to `now` (naive
// milliseconds), by what they hold.
data::EmptyHours empty_hours_since(const data::MonthMatrix& matrix, const DateTime& month,
                                   std::int64_t since, std::int64_t now) {
    data::EmptyHours empty;
    for (std::int64_t at = since; at + kHourMs <= now; at += kHourMs) {
        const DateTime h = from_naive_ms(at);
        if (h.year != month.year || h.month != month.month) continue;
        if (data::MonthMatrix::contains(h.day, h.hour))
            data::add_empty_hour(empty, matrix.at(h.day, h.hour));
    }
    return empty;
}

}  // namespace

void LiveSources::note_counts() {
    const DateFields& d = program().date;
    const DateTime now_reading = now();
    std::optional<std::int64_t> last;
    for (int day = data::kDays; day >= 1 && !last; --day)
        for (int hour = data::kHours - 1; hour >= 0; --hour) {
            if (program().matrix.at(day, hour) <= 0) continue;
            DateTime end{d.now.year,
                         d.now.month,
                         static_cast<std::uint16_t>(day),
                         static_cast<std::uint16_t>(hour),
                         0,
                         0,
                         0};
            last = naive_ms(end) + kHourMs;
            break;
        }
    auto& live = program().live;
    if (!last) {
        // A month without any count yet: the silence is counted from the start of live mode.
        if (!live.last_data_ms) live.last_data_ms = naive_ms(now_reading);
        return;
    }
    if (live.last_data_ms && *last <= *live.last_data_ms) return;
    live.last_data_ms = last;
    if (live.silent) {
        live.silent = false;
        ui().event("data-back", program().settings.live_source);
    }
}

void LiveSources::note_data_now() {
    auto& live = program().live;
    live.last_data_ms = naive_ms(now());
    if (live.silent) {
        live.silent = false;
        ui().event("data-back", program().settings.live_source);
    }
}

void LiveSources::update_status_line() {
    const DateTime t = now();
    const data::EmptyHours empty = data::empty_hours(program().matrix, t.day, t.hour);
    window().live_status = "Live " + program().settings.live_source +
                           (program().options.clock_ut ? ", clock UT, " : ", clock local, ") +
                           empty_hours_text(empty) + " today";
}

void LiveSources::check_silence() {
    auto& live = program().live;
    const int hours = program().options.silence_hours;
    if (hours <= 0 || live.silent || !live.last_data_ms) return;
    if (naive_ms(now()) - *live.last_data_ms < hours * kHourMs) return;
    live.silent = true;
    const std::string& source = program().settings.live_source;
    const data::EmptyHours empty = empty_hours_since(program().matrix, program().date.now,
                                                     *live.last_data_ms, naive_ms(now()));
    const std::string since = clock_text(*live.last_data_ms);
    // Counts of 0 come from a program that runs but hears nothing: the receiver or antenna.
    if (empty.without_meteors > 0 && empty.without_data == 0)
        inform("No meteors from " + source + " since " + since + ": " +
               hours_text(empty.without_meteors) +
               " counted 0 (is the receiver or its antenna deaf?)");
    else if (empty.without_meteors > 0)
        inform("No meteors from " + source + " since " + since + ": " + empty_hours_text(empty));
    else
        inform("No new data from " + source + " since " + since);
    ui().event("silence",
               source + " since " + date_text(*live.last_data_ms) + ", " + empty_hours_text(empty));
}

}  // namespace skyquilt::model
