// skyquilt-cli status: a station at a glance: the live source, whether live mode runs, what
// it last did, and the month's counts so far.
#include <iostream>
#include <string>

#include "cli/commands.hpp"
#include "cli/station_report.hpp"
#include "core/text/printable.hpp"

namespace skyquilt::cli {

namespace {

void print(const std::vector<StatusLine>& lines) {
    for (const StatusLine& line : lines) {
        std::string padded = line.label + ":";
        if (padded.size() < 16) padded.resize(16, ' ');
        // The values quote the status file, which quotes servers and file names.
        std::cout << padded << ' ' << text::printable(line.value) << '\n';
    }
}

}  // namespace

void run_status(const StatusArgs& args, const CommonOptions& common) {
    const Station station = open_station(station_folder(common).root());
    const model::DateTime t = station_time(station, args.at);
    print(live_lines(station, t));
    const MonthCounts counts = read_month_counts(station, {t.year, t.month});
    print(count_lines(counts, t));
    print(interference_lines(counts));
    std::cout << std::flush;
}

}  // namespace skyquilt::cli
