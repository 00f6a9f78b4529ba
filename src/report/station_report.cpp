// A station at a glance, shared by `status` and the station page.
#include "report/station_report.hpp"

#include <algorithm>
#include <stdexcept>

#include "core/data/interference.hpp"
#include "core/data/month_files.hpp"
#include "core/platform/os_file.hpp"
#include "core/station/event_log.hpp"
#include "core/station/live_lock.hpp"
#include "core/station/live_record.hpp"
#include "core/station/live_status.hpp"
#include "core/station/observer.hpp"
#include "core/station/station_folder.hpp"
#include "core/text/key_values.hpp"
#include "core/text/trim.hpp"
#include "core/time/time_text.hpp"
#include "model/computer_clock.hpp"
#include "model/scheduler.hpp"

namespace skyquilt::report {

namespace {

namespace key = app::status_key;

// The event log lines looked through for the silence warning: a few days of events.
constexpr std::size_t kSilenceLookBack = 2000;

// Turns the --at text into a time through parse_minute, which gives nothing on text that is not a
// valid minute; the exception message quotes the text as given.
app::DateTime parse_at(const std::string& text) {
    const auto t = app::parse_minute(text);
    if (!t) throw std::runtime_error("--at takes a time YYYY-MM-DDThh:mm, not \"" + text + "\"");
    return *t;
}

// "TIME, RESULT" from the status, or what is known instead.
std::string event_text(const std::optional<text::KeyValues>& status, const char* time_key,
                       const char* result_key) {
    // Without a readable status the line says so. With neither key, nothing has happened since the
    // live start. With one key only, the missing half shows as "?", for example "TIME, ?".
    if (!status) return "unknown (no readable " + std::string(app::kLiveStatusFile) + ")";
    const auto time = text::value_of(*status, time_key);
    const auto result = text::value_of(*status, result_key);
    if (!time && !result) return "none since the live start";
    return time.value_or("?") + ", " + result.value_or("?");
}

// The newest sign of life the status holds: its last refresh, last tick or start.
std::optional<app::DateTime> last_sign_of_life(const text::KeyValues& status) {
    // Tries the refresh time, the tick time and the start time in turn. A value shorter than 16
    // characters or unparsable is skipped. Of the rest, the one with the largest naive_ms wins, so
    // the order of the keys does not matter.
    std::optional<app::DateTime> newest;
    for (const char* k : {key::kRefreshTime, key::kTickTime, key::kStarted}) {
        const auto value = text::value_of(status, k);
        if (!value || value->size() < 16) continue;
        // "YYYY-MM-DD hh:mm:ss", read to the minute.
        std::string minute = value->substr(0, 16);
        // parse_minute reads YYYY-MM-DDThh:mm, so the space between date and time in the status's
        // "YYYY-MM-DD hh:mm:ss" becomes a 'T'; the seconds were cut off by substr(0, 16).
        minute[10] = 'T';
        const auto t = app::parse_minute(minute);
        if (t && (!newest || model::naive_ms(*t) > model::naive_ms(*newest))) newest = t;
    }
    return newest;
}

// A run is hung once its newest sign of life is at least kHungAfterHours old: 2 × 3600000 =
// 7200000 ms. One ms less is not hung, and a negative age (a sign of life after `now`) never is.
// The hours are truncated, so an age of 2 h 59 min shows "2 h". On the same day the text keeps
// only "hh:mm", substr(11) of "YYYY-MM-DD hh:mm".
std::optional<HungLive> hung_of(const std::optional<text::KeyValues>& status,
                                const app::DateTime& now, bool clock_ut) {
    if (!status) return std::nullopt;
    const auto last = last_sign_of_life(*status);
    if (!last) return std::nullopt;
    constexpr std::int64_t kHourMs = 3600000;
    const std::int64_t age = model::naive_ms(now) - model::naive_ms(*last);
    if (age < kHungAfterHours * kHourMs) return std::nullopt;
    HungLive hung;
    hung.last = app::minute_stamp(*last);
    hung.hours = static_cast<int>(age / kHourMs);
    const bool same_day =
        last->year == now.year && last->month == now.month && last->day == now.day;
    hung.text = "no refresh since " + (same_day ? hung.last.substr(11) : hung.last) +
                (clock_ut ? " UT" : " local") + " (" + std::to_string(hung.hours) +
                " h): live mode may be hung";
    return hung;
}

// Takes its cases in order: a lock holder, then a failed start, then a stop time, then a start
// without a stop. A holder wins even when the status says stopped, since the lock is held now.
// Without a program name the holder is "another program", and a pid of 0 or below is left out.
std::string live_mode_text(const std::optional<app::LiveHolder>& holder,
                           const std::optional<text::KeyValues>& status,
                           const std::optional<app::FailedStart>& failed_start,
                           const std::optional<HungLive>& hung) {
    if (holder) {
        std::string who = holder->program.empty() ? "another program" : holder->program;
        if (holder->pid > 0) who += ", process " + std::to_string(holder->pid);
        // The lock alone says only that the process exists.
        if (hung) return "running (" + who + "), but " + hung->text;
        return "running (" + who + ")";
    }
    if (failed_start)
        return "not running: the start of " + failed_start->minute +
               " failed: " + failed_start->reason;
    if (status) {
        if (const auto stopped = text::value_of(*status, key::kStopped))
            return "not running (stopped " + *stopped + ")";
        if (const auto started = text::value_of(*status, key::kStarted))
            return "not running (ended without stopping; started " + *started + ", process " +
                   text::value_of(*status, key::kPid).value_or("?") + ")";
    }
    return "not running";
}

// The last silence warning of the event log, unless data came back or live mode started or
// stopped after it.
std::string silence_text(const Station& station, const app::DateTime& t) {
    // Takes the event lines given for the month of `t` and reports the first "silence" line met.
    // The walk stops at the first data-back, start or stop line, whichever comes first. The 28
    // characters of "YYYY-MM-DD hh:mm:ss silence " are cut off to leave "SOURCE since TIME", and
    // the first 16 give the minute of the warning.
    const app::YearMonth month{t.year, t.month};
    for (const std::string& line : app::latest_events(station.folder, month, kSilenceLookBack)) {
        const std::string name = app::event_name(line);
        // "YYYY-MM-DD hh:mm:ss silence SOURCE since TIME"
        if (name == "silence")
            return "no new data from " + (line.size() > 28 ? line.substr(28) : "the source") +
                   " (warned " + line.substr(0, 16) + ")";
        if (name == "data-back" || name == "start" || name == "stop") break;
    }
    return "none";
}

// What the source no longer gives, as the live run said it; nothing while it gives all.
std::optional<std::string> source_warning(const std::optional<text::KeyValues>& status) {
    // A status without the key, or with the value "none", gives nothing, so the Source line is
    // left out.
    const auto warning = status ? text::value_of(*status, key::kSourceWarning) : std::nullopt;
    if (!warning || *warning == "none") return std::nullopt;
    return warning;
}

}  // namespace

// Uses the error_code form of is_directory, so an unreadable path also ends in the runtime_error
// and not in a filesystem_error.
Station open_station(const std::filesystem::path& workdir) {
    std::error_code ec;
    if (!std::filesystem::is_directory(workdir, ec))
        throw std::runtime_error("Working folder " + app::path_text(workdir) + " does not exist");
    Station station;
    // The folder given is the station, whatever COLOR.INI's [Directory] says: a copied
    // station folder must not show the original.
    station.folder = workdir;
    const app::StationFolder files(workdir);
    // Without a settings file the defaults of Settings stay. The program options are read either
    // way, so load_program_options must cope with a missing file.
    if (app::file_exists(files.settings_file()))
        station.settings = app::load_settings(files.settings_file(), station.settings);
    station.options = app::load_program_options(files.program_options_file());
    // Without an observer file, stem stays "Name" and observer stays empty. The name is trimmed
    // after joining, so an empty first name leaves no leading space.
    if (app::file_exists(files.observer_file())) {
        const app::Observer observer = app::load_observer(files.observer_file());
        station.stem = observer.name_for_files;
        station.observer =
            text::trim(text::trim(observer.first_name) + " " + text::trim(observer.name));
    }
    return station;
}

// A non-empty `at` wins over the clock. Otherwise clock_ut chooses between UT and the computer's
// local time.
app::DateTime station_time(const Station& station, const std::string& at) {
    if (!at.empty()) return parse_at(at);
    const model::ComputerClock clock;
    return station.options.clock_ut ? clock.now_ut() : clock.now();
}

// The lock and the live record are read each in its own try. A broken one becomes "unknown (...)"
// on its own line instead of ending the whole report, while the status file, the events and the
// other lines are still shown.
std::vector<StatusLine> live_lines(const Station& station, const app::DateTime& t) {
    const auto status = app::read_live_status(station.folder / app::kLiveStatusFile);
    std::optional<app::LiveHolder> holder;
    std::string lock_problem;
    try {
        holder = app::live_lock_holder(station.folder);
    } catch (const std::exception& e) {
        lock_problem = e.what();  // a live lock that is not a regular file, say
    }
    std::optional<app::LiveRecord> record;
    std::string record_problem;
    try {
        record = app::read_live_record(station.folder);
    } catch (const std::exception& e) {
        record_problem = e.what();  // a live record that is no regular file, or over-long lines
    }
    // A record counts as a live source only when it is resumable and names a file; otherwise the
    // line says "no live mode".
    const bool resumable = record && record->resumable && !record->file.empty();
    // The hung check runs only while a process holds the lock, because a run that has stopped
    // cannot be hung.
    const auto hung = holder ? hung_of(status, t, station.options.clock_ut) : std::nullopt;
    std::vector<StatusLine> lines = {
        {"Working folder", app::path_text(station.folder)},
        {"Live source", !record_problem.empty() ? "unknown (" + record_problem + ")"
                        : resumable             ? record->source + ", " + record->file
                                                : "no live mode"},
        {"Live mode",
         lock_problem.empty()
             ? live_mode_text(holder, status,
                              app::unanswered_failed_start(station.folder, {t.year, t.month}), hung)
             : "unknown (" + lock_problem + ")"},
        {"Last refresh", event_text(status, key::kRefreshTime, key::kRefreshResult)},
        {"Last picture", event_text(status, key::kPictureTime, key::kPicture)},
        {"Last upload", event_text(status, key::kUploadTime, key::kUploadResult)},
        {"Silence", silence_text(station, t)},
    };
    // The Source line comes last, and only while the status holds a warning.
    if (const auto warning = source_warning(status)) lines.push_back({"Source", *warning});
    return lines;
}

// The same test as the live mode line of live_lines, without the text: an unreadable lock or no
// holder gives nothing.
std::optional<HungLive> hung_live(const Station& station, const app::DateTime& now) {
    std::optional<app::LiveHolder> holder;
    try {
        holder = app::live_lock_holder(station.folder);
    } catch (const std::exception&) {
        return std::nullopt;  // no live run can hold such a lock
    }
    if (!holder) return std::nullopt;
    return hung_of(app::read_live_status(station.folder / app::kLiveStatusFile), now,
                   station.options.clock_ut);
}

// The matrix is cleared first so that an absent or unreadable file never leaves old counts behind.
// A read failure keeps the message in `problem` and clears the matrix again, since a partial read
// may have filled it.
MonthCounts read_month_counts(const Station& station, app::YearMonth month) {
    MonthCounts counts;
    counts.month = month;
    counts.file = data::month_files(station.folder, station.stem, month).count_file;
    counts.matrix.clear();
    counts.present = app::file_exists(counts.file);
    if (!counts.present) return counts;
    try {
        data::read_monthly_file(counts.file, counts.matrix);
    } catch (const std::exception& e) {
        counts.problem = e.what();
        counts.matrix.clear();
        return counts;
    }
    for (int d = 1; d <= data::kDays; ++d) {
        bool any = false;
        for (int h = 0; h < data::kHours; ++h) {
            if (counts.matrix.at(d, h) > 0) counts.total += counts.matrix.at(d, h);
            // A day counted 0 every hour was observed: it has data, only no meteors.
            any = any || counts.matrix.at(d, h) >= 0;
        }
        // The bool adds 1 for a day with data and 0 otherwise.
        counts.days += any;
    }
    return counts;
}

// Nothing for an absent or unreadable file. Each hour found is joined with ", ", as in "day 12 3h:
// 140 (the days around: 9)", and one closing remark follows the whole list.
std::vector<StatusLine> interference_lines(const MonthCounts& counts) {
    if (!counts.present || !counts.problem.empty()) return {};
    const auto hours = data::interference_hours(counts.matrix);
    if (hours.empty()) return {};
    std::string text;
    for (const data::InterferenceHour& h : hours)
        text += (text.empty() ? "" : ", ") + std::string("day ") + std::to_string(h.day) + " " +
                std::to_string(h.hour) + "h: " + std::to_string(h.count) +
                " (the days around: " + std::to_string(h.usual) + ")";
    return {{"Interference?", text + "; a carrier or a storm rather than meteors? (the count " +
                                  "file keeps them)"}};
}

// Negative counts are the hours without data.
std::string count_text(std::int32_t count) { return count < 0 ? "???" : std::to_string(count); }

// An absent or unreadable file gives only the month line. Otherwise, today's line lists the hours
// from 0 up to and including t.hour, so at hour 2 it reads "0h:N 1h:N 2h:N". The empty-hour lines
// count only the t.hour finished hours, because hour t.hour is still running.
std::vector<StatusLine> count_lines(const MonthCounts& counts, const app::DateTime& t) {
    const std::string label = "Month " + counts.month.month_text() + "/" + counts.month.year_text();
    if (!counts.present)
        return {{label, "no monthly count file yet (" + app::path_text(counts.file) + ")"}};
    if (!counts.problem.empty()) return {{label, "unreadable: " + counts.problem}};
    std::vector<StatusLine> lines = {
        {label, std::to_string(counts.total) + " meteors, " + std::to_string(counts.days) +
                    (counts.days == 1 ? " day" : " days") + " with data (" +
                    app::path_text(counts.file.filename()) + ")"}};
    std::string today;
    for (int h = 0; h <= t.hour; ++h)
        today += (h ? " " : "") + std::to_string(h) + "h:" + count_text(counts.matrix.at(t.day, h));
    lines.push_back({"Today (" + std::to_string(t.day) + ")", today});
    // A deaf receiver counts 0; a stopped detection program leaves no count at all.
    const data::EmptyHours empty = data::empty_hours(counts.matrix, t.day, t.hour);
    const std::string of_today = " of the " + std::to_string(t.hour) + " finished hours today";
    lines.push_back(
        {"Without meteors", std::to_string(empty.without_meteors) + of_today + " (counted 0)"});
    lines.push_back({"Without data", std::to_string(empty.without_data) + of_today +
                                         " (no count, ??? in the file)"});
    return lines;
}

// Keeps the file names of vesk/ that are exactly STEM_ + six digits + "vesk.TXT". With stem
// "Name", that makes 5 + 6 + 8 = 19 characters. The first two digits are the month and the last
// four the year; months outside 1–12 are dropped. A missing vesk/ folder sets `ec` and yields no
// months instead of throwing.
std::vector<app::YearMonth> months_present(const Station& station) {
    std::vector<app::YearMonth> months;
    std::error_code ec;
    const std::string prefix = station.stem + "_";
    const std::string suffix = "vesk.TXT";
    for (const auto& entry :
         std::filesystem::directory_iterator(app::StationFolder(station.folder).vesk(), ec)) {
        const std::string name = app::path_text(entry.path().filename());
        if (name.size() != prefix.size() + 6 + suffix.size() || name.rfind(prefix, 0) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string digits = name.substr(prefix.size(), 6);
        if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
        const app::YearMonth m{std::stoi(digits.substr(2)), std::stoi(digits.substr(0, 2))};
        if (m.month >= 1 && m.month <= 12) months.push_back(m);
    }
    // Newest first: by year, then by month, both descending. unique then drops neighbouring
    // duplicates, which the sort has put side by side.
    std::sort(months.begin(), months.end(), [](const app::YearMonth& a, const app::YearMonth& b) {
        return a.year != b.year ? a.year > b.year : a.month > b.month;
    });
    months.erase(std::unique(months.begin(), months.end()), months.end());
    return months;
}

}  // namespace skyquilt::report
