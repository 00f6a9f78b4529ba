// The pieces every live cycle shares: the lamp, the minute step and the upload's arming, the
// live timers and the menu banner, the month's file names, the live record, a failure
// reported once, and the silence warning (a receiver or detection program that stopped is
// reported once, after the chosen number of hours without meteors (counts of 0: a deaf
// receiver) or without data (no count: a stopped program), and its return is reported too).
#include "model/live/live_cycle.hpp"

#include <cstdio>
#include <system_error>

#include "core/data/month_files.hpp"
#include "core/data/monthly_file.hpp"
#include "core/platform/os_file.hpp"
#include "core/upload/upload_period.hpp"
#include "model/live/alerts.hpp"
#include "model/live/live_guard.hpp"
#include "model/live_source_kind.hpp"
#include "model/pages/chart_view.hpp"
#include "model/pages/internet_page.hpp"
#include "model/pages/month_data.hpp"
#include "model/pages/shell.hpp"
#include "model/pages/station_form.hpp"
#include "model/scheduler.hpp"

namespace skyquilt::model::live {

int month_key(sources::YearMonth m) { return m.year * 12 + m.month - 1; }
sources::YearMonth from_month_key(int key) { return {key / 12, key % 12 + 1}; }

namespace {

constexpr Rgb kGrey{128, 128, 128};
constexpr Rgb kRed{255, 0, 0};

constexpr std::int64_t kHourMs = 3600000;

std::string clock_text(std::int64_t ms) {
    const app::DateTime t = from_naive_ms(ms);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", t.hour % 100, t.minute % 100);
    return text;
}

std::string date_text(std::int64_t ms) {
    const app::DateTime t = from_naive_ms(ms);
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
data::EmptyHours empty_hours_since(const data::MonthMatrix& matrix, const app::DateTime& month,
                                   std::int64_t since, std::int64_t now) {
    data::EmptyHours empty;
    for (std::int64_t at = since; at + kHourMs <= now; at += kHourMs) {
        const app::DateTime h = from_naive_ms(at);
        if (h.year != month.year || h.month != month.month) continue;
        if (data::MonthMatrix::contains(h.day, h.hour))
            data::add_empty_hour(empty, matrix.at(h.day, h.hour));
    }
    return empty;
}

}  // namespace

namespace {

// The end of the last hour of `month` with a count above 0 in `matrix`, if any.
std::optional<std::int64_t> last_count_end(const data::MonthMatrix& matrix,
                                           sources::YearMonth month) {
    for (int day = data::kDays; day >= 1; --day)
        for (int hour = data::kHours - 1; hour >= 0; --hour) {
            if (matrix.at(day, hour) <= 0) continue;
            const app::DateTime end{static_cast<std::uint16_t>(month.year),
                                    static_cast<std::uint16_t>(month.month),
                                    static_cast<std::uint16_t>(day),
                                    static_cast<std::uint16_t>(hour),
                                    0,
                                    0,
                                    0};
            return naive_ms(end) + kHourMs;
        }
    return std::nullopt;
}

}  // namespace

void LiveCycle::note_counts() {
    // The status line tells the counts just read, not those of the last minute's step.
    update_status_line();
    const DateFields& d = program().date;
    const std::optional<std::int64_t> last =
        last_count_end(program().matrix, {d.now.year, d.now.month});
    auto& live = program().live;
    if (!last) {
        // A month without any count yet: the silence is counted from the start of live mode.
        if (!live.last_data_ms) live.last_data_ms = naive_ms(now());
        return;
    }
    note_data_until(*last);
}

void LiveCycle::note_counts_of(const data::MonthMatrix& matrix, sources::YearMonth month) {
    if (const auto last = last_count_end(matrix, month)) note_data_until(*last);
}

void LiveCycle::note_data_until(std::int64_t last) {
    auto& live = program().live;
    if (live.last_data_ms && last <= *live.last_data_ms) return;
    const std::optional<std::int64_t> silent_since = live.last_data_ms;
    live.last_data_ms = last;
    if (live.silent) {
        live.silent = false;
        ui().event("data-back", program().settings.live_source);
        silence_ended(silent_since);
    }
}

void LiveCycle::silence_ended(std::optional<std::int64_t> since) {
    const std::string clock = program().options.clock_ut ? " UT" : " local time";
    alerts().silence(false,
                     "data again from " + program().settings.live_source + " at " +
                         clock_text(naive_ms(now())) + clock +
                         (since ? " (silent since " + clock_text(*since) + clock + ")" : ""));
}

void LiveCycle::note_data_now() {
    auto& live = program().live;
    const std::optional<std::int64_t> silent_since = live.last_data_ms;
    live.last_data_ms = naive_ms(now());
    if (live.silent) {
        live.silent = false;
        ui().event("data-back", program().settings.live_source);
        silence_ended(silent_since);
    }
}

void LiveCycle::update_status_line() {
    const app::DateTime t = now();
    const data::EmptyHours empty = data::empty_hours(program().matrix, t.day, t.hour);
    window().live_status = "Live " + program().settings.live_source +
                           (program().options.clock_ut ? ", clock UT, " : ", clock local, ") +
                           empty_hours_text(empty) + " today";
}

std::string LiveCycle::silence_text(const data::EmptyHours& empty, std::int64_t since) {
    const std::string& source = program().settings.live_source;
    const int hours = static_cast<int>((naive_ms(now()) - since) / kHourMs);
    const std::string when = " since " + clock_text(since) +
                             (program().options.clock_ut ? " UT" : " local time") + " (" + source +
                             ": " + empty_hours_text(empty) + ")";
    if (empty.without_meteors > 0 && empty.without_data == 0)
        return "no meteors for " + hours_text(hours) + when +
               ": every hour counted 0, is the receiver or its antenna deaf?";
    if (empty.without_meteors > 0) return "no meteors and no data for " + hours_text(hours) + when;
    return "no data for " + hours_text(hours) + when;
}

void LiveCycle::check_silence() {
    handle([&] {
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
            inform("No meteors from " + source + " since " + since + ": " +
                   empty_hours_text(empty));
        else
            inform("No new data from " + source + " since " + since);
        ui().event("silence", source + " since " + date_text(*live.last_data_ms) + ", " +
                                  empty_hours_text(empty));
        alerts().silence(true, silence_text(empty, *live.last_data_ms));
    });
}

void LiveCycle::blink_lamp() {
    Lamp& lamp = window().chart.led2;
    if (lamp.fill == kGrey) {
        lamp.fill = kRed;
    } else if (lamp.fill == kRed) {
        lamp.fill = kGrey;
    }
}

void LiveCycle::minute_step(int minute) {
    auto& live = program().live;
    if (minute == live.last_minute) return;
    window().internet.ftp_live_bar.position = minute;
    if (!window().internet.no_internet.checked && upload::arms_transfer(live.last_minute))
        arm_upload();
    live.last_minute = minute;
    update_status_line();
    alerts().minute_step(minute);
}

void LiveCycle::arm_upload() {
    // Not an event of its own: an hourly station arms six times an hour and uploads once; the
    // upload says itself when its period makes it due.
    window().timers.Timer_transfer.enabled = true;
}

void LiveCycle::stop_live_timers() {
    for (const LiveSourceKind& kind : live_source_kinds())
        (window().timers.*(kind.timer)).enabled = false;
}

void LiveCycle::enable_live_source_timer() {
    if (const LiveSourceKind* kind = live_source_by_settings_name(program().settings.live_source))
        (window().timers.*(kind->timer)).enabled = true;
}

void LiveCycle::show_banner(const std::string& banner) {
    auto& menu = window().menu;
    menu.Live1.present = false;
    menu.OpenVESKFile1.present = false;
    menu.esp.present = true;
    menu.LiveMode.present = true;
    menu.LiveMode.text = banner;
    station_form().show_program_options();  // the clock is fixed while live mode runs
    update_status_line();
}

void LiveCycle::set_selectors_to_date() {
    const auto& d = program().date;
    window().chart.ComboBox1.text = window().vesk_data.ComboBox3.text = d.month_text;
    window().chart.ComboBox2.text = window().vesk_data.ComboBox4.text = d.year_text;
}

void LiveCycle::name_month_files() {
    const auto& d = program().date;
    const data::MonthFiles files = data::month_files(
        program().working_folder(), program().observer.name_for_files, d.month_text, d.year_text);
    program().monthly_file_name = app::path_text(files.count_file.filename());
    program().png_name = app::path_text(files.chart_png.filename());
    program().jpg_name = app::path_text(files.monthly_jpeg.filename());
}

void LiveCycle::begin(const LiveSourceKind& kind, const std::filesystem::path& chosen) {
    internet_page().reset_transfer_counters();
    stop_live_timers();
    auto& settings = program().settings;
    settings.live_source = kind.settings_name;
    program().observer.method = kind.settings_name;
    window().observer.Edit1.text = kind.settings_name;
    // Beside the lamp at once, not when the chart page is shown again.
    window().chart.Label20.text = "Live " + std::string(kind.settings_name);
    settings.source_folder = app::path_text(chosen.parent_path());
    month_data().clear_month();
    window().internet.ftp_no_live.visible = false;
    settings.source_chosen = true;
    shell().save_settings();
}

void LiveCycle::note_saved(bool count_file_written) {
    const std::string count = "vesk/" + program().monthly_file_name;
    const std::string png = "img/" + program().png_name;
    // A PNG export that failed was reported (once) with its reason.
    const bool png_failed = program().live.export_problems.contains("png");
    const bool png_written = !png_failed && chart_view().png_written();
    std::string text;
    if (png_failed)
        text = count_file_written ? "Saved " + count + "; " + png + " not saved"
                                  : "Saved nothing: " + count + " unchanged, " + png + " not saved";
    else if (count_file_written)
        text = png_written ? "Saved " + count + " and " + png
                           : "Saved " + count + " (" + png + " unchanged)";
    else if (png_written)
        text = "Saved " + png + " (" + count + " unchanged)";
    // The upload image redrawn with the chart is named too: every file written is said.
    if (chart_view().jpeg_written()) {
        const std::string jpeg =
            "img/" + app::path_text(std::filesystem::path(program().jpg_name).filename());
        text = text.empty() ? "Saved " + jpeg + " (" + count + " unchanged)"
                            : text + "; saved " + jpeg + " too";
    }
    // Nothing changed: nothing was written and nothing is said.
    if (!text.empty()) note(text);
    window().processbar.position = 0;
}

std::filesystem::path LiveCycle::monthly_file_path() {
    return program().working_folder() / data::kCountFolder / program().monthly_file_name;
}

std::optional<app::LiveRecord> LiveCycle::recorded() {
    try {
        auto r = app::read_live_record(program().working_folder());
        if (r && r->has_month()) return r;
    } catch (const std::exception&) {
        // an unreadable record is as none: nothing to finish
    }
    return std::nullopt;
}

app::LiveRecord LiveCycle::kept_record() {
    if (const auto& kept = program().live.record) return *kept;
    try {
        if (auto r = app::read_live_record(program().working_folder())) return *r;
    } catch (const std::exception&) {
        // written anew below
    }
    return {};
}

void LiveCycle::record(const std::string& source, sources::YearMonth month, int day,
                       const std::string& picture) {
    app::LiveRecord full = kept_record();
    const bool same_month = full.source == source && full.year == month.year &&
                            full.month == month.month && full.day == day;
    full.source = source;
    full.year = month.year;
    full.month = month.month;
    full.day = day;
    // The picture changes every ten minutes and is not worth a write of its own.
    if (program().live.record && same_month) return;
    full.picture = picture;
    write_record(full);
}

void LiveCycle::record_start(const std::filesystem::path& chosen) {
    app::LiveRecord r = kept_record();
    r.source = program().settings.live_source;
    r.file = app::path_text(chosen);
    r.resumable = true;
    // The caller says why live mode will not resume by itself.
    app::write_live_record(program().working_folder(), r);
    program().live.record = r;
}

void LiveCycle::record_stop() {
    app::LiveRecord r = kept_record();
    // Nothing to forget in a folder that never ran live mode.
    if (!r.resumable) return;
    r.resumable = false;
    app::write_live_record(program().working_folder(), r);
    program().live.record = r;
}

void LiveCycle::write_record(const app::LiveRecord& r) {
    try {
        app::write_live_record(program().working_folder(), r);
        program().live.record = r;
    } catch (const std::exception& e) {
        report_once(e.what());
    }
}

void LiveCycle::report_once(const std::string& problem) {
    auto& live = program().live;
    if (live.source_problem == problem) return;
    live.source_problem = problem;
    report_error(problem);
}

data::MonthFiles LiveCycle::files_of_month(sources::YearMonth month) {
    return data::month_files(program().working_folder(), program().observer.name_for_files, month);
}

std::filesystem::path LiveCycle::file_of_month(sources::YearMonth month) {
    return files_of_month(month).count_file;
}

}  // namespace skyquilt::model::live
