// skyquilt-cli status: a station at a glance: the live source, whether live mode runs, what
// it last did, and the month's counts so far.
#include <iostream>
#include <string>

#include "cli/commands.hpp"
#include "core/text/printable.hpp"
#include "report/station_report.hpp"

namespace skyquilt::cli {

namespace {

void print(const std::vector<report::StatusLine>& lines) {
    for (const report::StatusLine& line : lines) {
        std::string padded = line.label + ":";
        if (padded.size() < 16) padded.resize(16, ' ');
        // The values quote the status file, which quotes servers and file names.
        std::cout << padded << ' ' << text::printable(line.value) << '\n';
    }
}

}  // namespace

void run_status(const StatusArgs& args, const CommonOptions& common) {
    const report::Station station = report::open_station(station_folder(common).root());
    const app::DateTime t = report::station_time(station, args.at);
    print(report::live_lines(station, t));
    const report::MonthCounts counts = report::read_month_counts(station, {t.year, t.month});
    print(report::count_lines(counts, t));
    print(report::interference_lines(counts));
    std::cout << std::flush;
}

}  // namespace skyquilt::cli
