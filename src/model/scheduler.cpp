// The model's timers as one schedule of due times.
#include "model/scheduler.hpp"

#include <vector>

#include "model/model.hpp"
#include "model/named_controls.hpp"

namespace skyquilt::model {

namespace {

// Counts the days from 1970-01-01 to a civil date, negative before it. The year is taken to start
// in March so the leap day falls last, and eras of 400 years (146097 days) keep the division exact
// for negative years too. Example 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306, doe 135080,
// and 4 * 146097 + 135080 - 719468 = 0.
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

}  // namespace

// The reading counts as if it had no time zone, so a local and a UT reading of the same moment
// give different numbers. Example: 1970-01-02 00:00:01.500 gives 86400000 + 1500 = 86401500.
std::int64_t naive_ms(const app::DateTime& t) {
    const std::int64_t days = days_from_civil(t.year, t.month, t.day);
    return ((days * 24 + t.hour) * 60 + t.minute) * 60000 + t.second * 1000 + t.millisecond;
}

app::DateTime from_naive_ms(std::int64_t ms) {
    // Floor division: ms = -1 gives day -1 and in_day 86399999, that is 1969-12-31 23:59:59.999,
    // where plain division would give day 0 and a negative time of day.
    std::int64_t days = ms >= 0 ? ms / 86400000 : (ms - 86399999) / 86400000;
    std::int64_t in_day = ms - days * 86400000;
    // The inverse of days_from_civil: the shift makes day 0 fall on 0000-03-01, then the day
    // within the era gives the year of the era and the day of a March-based year, and from those
    // the month and day.
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
    app::DateTime t;
    t.year = static_cast<std::uint16_t>(y);
    t.month = static_cast<std::uint16_t>(m);
    t.day = static_cast<std::uint16_t>(d);
    t.hour = static_cast<std::uint16_t>(in_day / 3600000);
    t.minute = static_cast<std::uint16_t>(in_day / 60000 % 60);
    t.second = static_cast<std::uint16_t>(in_day / 1000 % 60);
    t.millisecond = static_cast<std::uint16_t>(in_day % 1000);
    return t;
}

void Scheduler::sync(std::int64_t now_ms) {
    // order_ is rewritten on each call from the list position, for the tie rule of fire_due.
    int position = 0;
    visit_timers(model_.state().window.timers, [&](std::string_view name, const Timer& timer) {
        const std::string key(name);
        order_[key] = position++;
        const auto it = due_.find(key);
        if (!timer.enabled) {
            if (it != due_.end()) due_.erase(it);
        } else if (it == due_.end()) {
            // Only a timer without a due time is scheduled, so an enabled timer keeps its rhythm
            // across calls; an interval of zero or less counts as 1 ms.
            due_[key] = now_ms + (timer.interval_ms > 0 ? timer.interval_ms : 1);
        }
    });
}

std::optional<std::int64_t> Scheduler::next_due() const {
    // Scans every entry; an empty schedule gives nothing.
    std::optional<std::int64_t> first;
    for (const auto& [name, due] : due_)
        if (!first || due < *first) first = due;
    return first;
}

std::optional<std::string> Scheduler::fire_due(std::int64_t now_ms) {
    // Syncing first takes in timers enabled or stopped since the last call before one is chosen.
    sync(now_ms);
    const std::string* chosen = nullptr;
    std::int64_t chosen_due = 0;
    for (const auto& [name, due] : due_) {
        if (due > now_ms) continue;
        // Ties at the same due time go to the timer earlier in the list.
        if (!chosen || due < chosen_due || (due == chosen_due && order_[name] < order_[*chosen])) {
            chosen = &name;
            chosen_due = due;
        }
    }
    if (!chosen) return std::nullopt;
    // Copied because the sync below may erase the entry that chosen points to.
    const std::string name = *chosen;
    // The next tick is one interval after this one was due, as a window timer keeps its rhythm.
    int interval = 1000;
    // Keeps 1000 when no listed timer has this name.
    visit_timers(model_.state().window.timers, [&](std::string_view n, const Timer& timer) {
        if (n == name) interval = timer.interval_ms > 0 ? timer.interval_ms : 1;
    });
    // A driver that fell behind (a long tick on the real clock) skips the missed ticks.
    std::int64_t next = chosen_due + interval;
    // Example with interval 1000 and due 5000: at now 5200 the next tick is 6000; at now 7500,
    // 6000 is already past, so the next tick is 8500.
    if (next <= now_ms) next = now_ms + interval;
    due_[name] = next;
    // The next due time is stored before the handler runs; the sync after it drops this timer if
    // the handler stopped it and schedules any timer it enabled.
    model_.timer_fired(name);
    sync(now_ms);
    return name;
}

}  // namespace skyquilt::model
