// Catching up with what a text source wrote besides the current hour.
#include "model/live/catch_up.hpp"

#include <chrono>
#include <map>
#include <system_error>

#include "core/data/monthly_file.hpp"
#include "core/files/line_file.hpp"
#include "core/platform/os_file.hpp"
#include "core/sources/meteorv8_importer.hpp"
#include "model/live/live_cycle.hpp"
#include "model/live/live_sources.hpp"
#include "model/pages/month_data.hpp"
#include "model/transfers/transfers.hpp"

namespace skyquilt::model::live {

namespace {

using sources::YearMonth;

struct Day {
    YearMonth month;
    int day = 1;
};

std::chrono::sys_days days_of(const Day& d) {
    return std::chrono::year_month_day{std::chrono::year{d.month.year},
                                       std::chrono::month{static_cast<unsigned>(d.month.month)},
                                       std::chrono::day{static_cast<unsigned>(d.day)}};
}

Day day_of(std::chrono::sys_days days) {
    const std::chrono::year_month_day ymd{days};
    return {{static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month()))},
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

// Within the first two hours of the period the clock is in: a month's first day before
// 02:00, or for Meteor v 8's days, any day before 02:00.
bool in_first_two_hours(TextSource source, const app::DateTime& now) {
    return now.hour < 2 && (source == TextSource::MeteorV8 || now.day == 1);
}

}  // namespace

void CatchUp::at_refresh(TextSource source) {
    auto& live = program().live;
    if (!live.imported_month) return;
    const app::DateTime now = program().date.now;
    const YearMonth this_month{now.year, now.month};
    const bool new_month = *live.imported_month != month_key(this_month);
    const bool new_day = source == TextSource::MeteorV8 && live.imported_day != now.day;
    if (new_month || new_day) {
        const LiveState::Period ended{*live.imported_month, live.imported_day};
        live.imported_month = month_key(this_month);
        live.imported_day = now.day;
        bring_in_since(source, ended, {now.year, now.month}, now.day);
        return;
    }
    if (!live.ended_period) return;
    if (!in_first_two_hours(source, now)) {
        live.ended_period.reset();
        return;
    }
    bring_in_ended(source, *live.ended_period);
}

void CatchUp::at_start(TextSource source, sources::YearMonth month, int day) {
    const auto r = live_cycle().recorded();
    const bool recorded = r && r->source == info_name(source) &&
                          (source != TextSource::MeteorV8 || (r->day >= 1 && r->day <= 31));
    if (recorded) {
        const LiveState::Period ended{month_key({r->year, r->month}), r->day};
        const bool later =
            source == TextSource::MeteorV8
                ? days_of({from_month_key(ended.month_key), ended.day}) < days_of({month, day})
                : ended.month_key < month_key(month);
        if (later) {
            bring_in_since(source, ended, month, day);
            return;
        }
    }
    reread_ended(source, month, day);
}

// A start in the new period's first two hours (a restart, a resume after a stop at 00:30)
// reads the ended period again, as the refreshes of those hours do: its last hour may have
// been written late, while live mode was down. Only a period this station counted.
void CatchUp::reread_ended(TextSource source, sources::YearMonth month, int day) {
    if (!in_first_two_hours(source, program().date.now)) return;
    const Day ended = source == TextSource::MeteorV8
                          ? day_of(days_of({month, day}) - std::chrono::days{1})
                          : Day{from_month_key(month_key(month) - 1), 0};
    if (!app::file_exists(live_cycle().file_of_month(ended.month))) return;
    const LiveState::Period period{month_key(ended.month), ended.day};
    program().live.ended_period = period;
    bring_in_ended(source, period);
}

// From the ended period up to the one before today: a month for the sources whose files
// hold a month, every day whose file exists for Meteor v 8 (a start, or a clock that jumped
// forward, may find several), no further back than the month before the current one.
void CatchUp::bring_in_since(TextSource source, LiveState::Period ended, sources::YearMonth month,
                             int day) {
    auto& live = program().live;
    if (source != TextSource::MeteorV8) {
        live.ended_period = ended;
        bring_in_ended(source, ended);
        return;
    }
    const auto today = days_of({month, day});
    const auto previous_month = days_of({from_month_key(month_key(month) - 1), 1});
    auto first = days_of({from_month_key(ended.month_key), ended.day});
    if (first < previous_month) first = previous_month;
    const auto last = today - std::chrono::days{1};
    if (first > last) return;
    bring_in_days(first, last);
    const Day yesterday = day_of(last);
    live.ended_period = LiveState::Period{month_key(yesterday.month), yesterday.day};
}

void CatchUp::bring_in_ended(TextSource source, LiveState::Period ended) {
    if (source == TextSource::MeteorV8) {
        const auto day = days_of({from_month_key(ended.month_key), ended.day});
        bring_in_days(day, day);
        return;
    }
    const YearMonth month = from_month_key(ended.month_key);
    try {
        write_month(live_sources().import_month(source, month, 0), month);
    } catch (const std::exception& e) {
        live_cycle().report_once(e.what());
    }
}

void CatchUp::bring_in_days(std::chrono::sys_days first, std::chrono::sys_days last) {
    const std::filesystem::path folder = program().settings.source_folder;
    std::map<int, data::MonthMatrix> months;  // by month key, each over its file as written
    try {
        for (auto d = first; d <= last; d += std::chrono::days{1}) {
            const Day day = day_of(d);
            const std::string key = sources::meteorv8_day_key(day.day, day.month);
            const auto file = folder / sources::meteorv8_file_name(key);
            if (!app::file_exists(file)) continue;
            auto [at, added] = months.try_emplace(month_key(day.month));
            if (added) {
                at->second.clear();
                const auto written = live_cycle().file_of_month(day.month);
                if (app::file_exists(written)) data::read_monthly_file(written, at->second);
            }
            sources::import_meteorv8(file, key, day.month, at->second);
        }
        for (const auto& [key, matrix] : months) write_month(matrix, from_month_key(key));
    } catch (const std::exception& e) {
        live_cycle().report_once(e.what());
    }
}

bool CatchUp::write_month(const data::MonthMatrix& imported, sources::YearMonth month) {
    const auto file = live_cycle().file_of_month(month);
    // Reading an ended period again adds what came late; an hour the source no longer gives
    // (a day file gone, a folder unplugged) keeps the count already written.
    data::MonthMatrix matrix = imported;
    data::MonthMatrix written;
    written.clear();
    try {
        data::read_monthly_file(file, written);
    } catch (const std::exception&) {
        written.clear();  // a file that is not there yet
    }
    const int kept = data::keep_counted_hours(matrix, written);
    if (kept > 0) {
        // The same words as a refresh's: the source lost hours it had given.
        const std::string note = "The source no longer gives " + std::to_string(kept) +
                                 (kept == 1 ? " hour" : " hours") + " already counted in " +
                                 month.month_text() + "/" + month.year_text() +
                                 ": they keep their counts in " + app::path_text(file.filename());
        if (note != kept_said_) inform(note);
        kept_said_ = note;
    }
    live_cycle().note_counts_of(matrix, month);
    if (!month_data().write_month(month, matrix)) return false;
    const app::DateTime now = program().date.now;
    if (month_key(month) < month_key({now.year, now.month})) transfers().ended_month_changed(month);
    return true;
}

}  // namespace skyquilt::model::live
