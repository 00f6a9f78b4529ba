// A station at a glance, as `status` prints it and the station page shows it: the live
// source, whether live mode runs, what it last did, the silence warning and the month's
// counts. Read from the working folder's files only, so a second process can show it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/data/monthly_file.hpp"
#include "core/station/program_options.hpp"
#include "core/station/settings.hpp"
#include "core/time/year_month.hpp"
#include "model/ports.hpp"

namespace skyquilt::report {

// The working folder as the program finds it (COLOR.INI may name another), and what the
// page and `status` need of its settings.
struct Station {
    std::filesystem::path folder;
    app::Settings settings;
    app::ProgramOptions options;
    std::string stem = "Name";  // the observer name for files
    std::string observer;       // first name and name, as the chart's station block shows them
};

// Throws std::runtime_error when `workdir` is not a folder.
Station open_station(const std::filesystem::path& workdir);

// The station's clock now (local or UT as SKYQUILT.INI says), or `at` (YYYY-MM-DDThh:mm,
// read as the program's clock) when not empty; throws std::runtime_error on a bad `at`.
app::DateTime station_time(const Station& station, const std::string& at);

struct StatusLine {
    std::string label;
    std::string value;
};

// Working folder, live source, live mode (and which process), last refresh, picture and
// upload with their results, and the silence warning of the event log up to the month of `t`.
std::vector<StatusLine> live_lines(const Station& station, const app::DateTime& t);

// A live run that holds the live lock but has shown no sign of life (a refresh, a completed
// tick, its start) for kHungAfterHours: stopped, or waiting on a network share that stopped
// answering. Its own silence warning cannot tell: the hung process would write it.
inline constexpr int kHungAfterHours = 2;

struct HungLive {
    std::string last;  // "YYYY-MM-DD hh:mm" of the last sign of life, on the station's clock
    int hours = 0;     // whole hours since
    // "no refresh since 14:00 UT (6 h): live mode may be hung"
    std::string text;
};

// Whether the live run of the station seems hung at `now`; what `status`, the station page and
// the keeper's alerts say of it. Nothing when no process holds the live lock or the run is
// recent.
std::optional<HungLive> hung_live(const Station& station, const app::DateTime& now);

// One month's monthly count file as read back.
struct MonthCounts {
    app::YearMonth month;
    std::filesystem::path file;
    bool present = false;
    std::string problem;  // why a present file could not be read
    data::MonthMatrix matrix;
    long total = 0;  // meteors of the hours with data
    int days = 0;    // days with at least one hour counted (0 included)
};

MonthCounts read_month_counts(const Station& station, app::YearMonth month);

// The month's total, today's hours up to the hour of `t` and the hours without data today.
std::vector<StatusLine> count_lines(const MonthCounts& counts, const app::DateTime& t);

// The month's hours that look like interference rather than meteors ("Interference" and the
// hours with their usual counts); nothing when there are none.
std::vector<StatusLine> interference_lines(const MonthCounts& counts);

// A count as the monthly count file shows it: "???" for an hour without data.
std::string count_text(std::int32_t count);

// The months that have a monthly count file in vesk/, newest first.
std::vector<app::YearMonth> months_present(const Station& station);

}  // namespace skyquilt::report
