// skyquilt-cli import: a detection program's output into the monthly count file.
#include <iostream>
#include <stdexcept>
#include <string>

#include "cli/commands.hpp"
#include "cli/station_clock.hpp"
#include "cli/workdir.hpp"
#include "core/data/month_files.hpp"
#include "core/data/monthly_file.hpp"
#include "core/platform/os_file.hpp"
#include "core/sources/manalyzer_importer.hpp"
#include "core/sources/meteorv8_importer.hpp"
#include "core/sources/msd_importer.hpp"
#include "core/sources/spectrum_lab_importer.hpp"
#include "core/time/calendar.hpp"

namespace skyquilt::cli {

namespace {

struct Date {
    sources::YearMonth month;
    int day = 0;
};

// Today on the station's clock.
Date today(const app::StationFolder& station) {
    const app::DateTime now = station_now(station);
    return {{now.year, now.month}, now.day};
}

// The number of `count` digits at `at`, or -1 when the text has anything else there.
int digits_at(const std::string& text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) return -1;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

sources::YearMonth parse_month(const std::string& text) {
    const int year = digits_at(text, 0, 4);
    const int month = digits_at(text, 5, 2);
    if (text.size() != 7 || text[4] != '-' || year < 0 || month < 1 || month > 12)
        throw std::runtime_error("--month must be YYYY-MM with a month 01-12, not \"" + text +
                                 "\"");
    return {year, month};
}

Date parse_day(const std::string& text) {
    const int day = digits_at(text, 8, 2);
    if (text.size() != 10 || text[7] != '-')
        throw std::runtime_error("--day must be YYYY-MM-DD, not \"" + text + "\"");
    const sources::YearMonth month = parse_month(text.substr(0, 7));
    if (day < 1 || day > app::days_in_month(month.month, month.year))
        throw std::runtime_error("--day " + text + " is not a day of its month");
    return {month, day};
}

// A detection program as `import` names it and reads it.
struct ImportSource {
    const char* name;
    // Meteor v 8 gives one day's file, read over the month's other days as written.
    bool by_day;
    void (*read)(const std::string& path, const Date& date, data::MonthMatrix& matrix);
};

const ImportSource kSources[] = {
    {"manalyzer", false,
     [](const std::string& path, const Date& date, data::MonthMatrix& m) {
         sources::import_manalyzer(path, date.month, m);
     }},
    {"msd", false,
     [](const std::string& path, const Date& date, data::MonthMatrix& m) {
         sources::import_msd(path, date.month, m);
     }},
    {"spectrumlab", false,
     [](const std::string& path, const Date& date, data::MonthMatrix& m) {
         sources::import_spectrum_lab(path, date.month, m);
     }},
    {"meteorv8", true,
     [](const std::string& path, const Date& date, data::MonthMatrix& m) {
         sources::import_meteorv8(path, sources::meteorv8_day_key(date.day, date.month), date.month,
                                  m);
     }},
};

const ImportSource& source_named(const std::string& name) {
    for (const ImportSource& s : kSources)
        if (name == s.name) return s;
    throw std::runtime_error("unknown source \"" + name +
                             "\" (manalyzer, msd, spectrumlab or meteorv8)");
}

// The month written, and for a day's source the day read, from the options and the clock.
Date month_and_day(const ImportArgs& args, const ImportSource& source, const Date& now) {
    if (!source.by_day) {
        if (!args.day.empty()) throw std::runtime_error("--day applies to meteorv8 only");
        return {args.month.empty() ? now.month : parse_month(args.month), 0};
    }
    const Date day = args.day.empty() ? now : parse_day(args.day);
    if (!args.month.empty() && !(parse_month(args.month) == day.month))
        throw std::runtime_error("--month " + args.month + " is not the month of the day read");
    return day;
}

// "11/2026", or for a day "14/12/2026".
std::string period_text(const ImportSource& source, const Date& date) {
    const std::string month = date.month.month_text() + "/" + date.month.year_text();
    if (!source.by_day) return month;
    return (date.day < 10 ? "0" : "") + std::to_string(date.day) + "/" + month;
}

// The hours `written` counted that `imported` leaves without a count: in the day read for
// meteorv8, in the whole month for the others.
int hours_erased(const ImportSource& source, const Date& date, const data::MonthMatrix& written,
                 const data::MonthMatrix& imported) {
    int erased = 0;
    for (int d = 1; d <= data::kDays; ++d) {
        if (source.by_day && d != date.day) continue;
        for (int h = 0; h < data::kHours; ++h)
            erased += written.at(d, h) >= 0 && imported.at(d, h) < 0;
    }
    return erased;
}

int counted_in_period(const ImportSource& source, const Date& date, const data::MonthMatrix& m) {
    if (!source.by_day) return data::counted_hours(m);
    int n = 0;
    for (int h = 0; h < data::kHours; ++h) n += m.at(date.day, h) >= 0;
    return n;
}

}  // namespace

void run_import(const ImportArgs& args, const CommonOptions& common) {
    const ImportSource& source = source_named(args.source);
    const Workdir wd = open_workdir(common);
    const Date now = today(wd.folder);
    const Date date = month_and_day(args, source, now);
    const std::string month_text = date.month.month_text();
    const auto out_file =
        data::month_files(wd.folder.root(), wd.observer.name_for_files, date.month).count_file;
    const std::string heading = data::heading_abbreviation(month_text, now.month.month_text());
    // Read, changed and written under the folder's lock, so that another import of the same
    // month (or the window's refresh) cannot slip in between and lose a day. A refusal below
    // leaves the file as it was. OBSERVER.INI is left as it is.
    const auto fill = [&](data::MonthMatrix& m) {
        const data::MonthMatrix written = m;
        // Meteor v 8 gives one day, over the month's other days as written.
        if (!source.by_day) m.clear();
        source.read(args.path, date, m);
        const std::string period = period_text(source, date);
        if (counted_in_period(source, date, m) == 0)
            throw std::runtime_error("no counts for " + period + " in " + args.path +
                                     ": nothing written");
        const int erased = hours_erased(source, date, written, m);
        if (erased > 0 && !args.replace)
            throw std::runtime_error(args.path + " has no count for " + std::to_string(erased) +
                                     (erased == 1 ? " hour" : " hours") + " of " + period +
                                     " that " + app::path_text(out_file) +
                                     " counted: nothing written (run again with --replace to leave "
                                     "them without a count)");
    };
    data::MonthMatrix matrix;
    data::update_monthly_file(out_file, matrix, heading, wd.observer, fill);
    std::cout << app::path_text(out_file) << '\n';
}

}  // namespace skyquilt::cli
