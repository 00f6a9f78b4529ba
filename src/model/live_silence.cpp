// The silence warning: a receiver or detection program that stopped is reported once, after
// the chosen number of hours without data, and its return is reported too.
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
    const int silent = data::hours_without_data(program().matrix, t.day, t.hour);
    window().live_status = "Live " + program().settings.live_source +
                           (program().options.clock_ut ? ", clock UT, " : ", clock local, ") +
                           std::to_string(silent) + (silent == 1 ? " hour" : " hours") +
                           " without data today";
}

void LiveSources::check_silence() {
    auto& live = program().live;
    const int hours = program().options.silence_hours;
    if (hours <= 0 || live.silent || !live.last_data_ms) return;
    if (naive_ms(now()) - *live.last_data_ms < hours * kHourMs) return;
    live.silent = true;
    const std::string& source = program().settings.live_source;
    inform("No new data from " + source + " since " + clock_text(*live.last_data_ms));
    ui().event("silence", source + " since " + date_text(*live.last_data_ms));
}

}  // namespace skyquilt::model
