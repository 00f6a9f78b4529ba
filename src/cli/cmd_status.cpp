// skyquilt-cli status: a station at a glance: the live source, whether live mode runs, what
// it last did, and the month's counts so far.
#include <iostream>
#include <memory>
#include <string>

#include "cli/commands.hpp"
#include "cli/station_report.hpp"
#include "cli/workdir.hpp"
#include "core/text/printable.hpp"

namespace skyquilt::cli {

namespace {

struct StatusArgs {
    std::string at;  // YYYY-MM-DDThh:mm, empty: now
};

void print(const std::vector<StatusLine>& lines) {
    for (const StatusLine& line : lines) {
        std::string padded = line.label + ":";
        if (padded.size() < 16) padded.resize(16, ' ');
        // The values quote the status file, which quotes servers and file names.
        std::cout << padded << ' ' << text::printable(line.value) << '\n';
    }
}

void status(const StatusArgs& args, const CommonOptions& common) {
    // The folder given is the station, whatever COLOR.INI's [Directory] says.
    warn_if_settings_name_another_folder(common.workdir);
    const Station station = open_station(common.workdir);
    const model::DateTime t = station_time(station, args.at);
    print(live_lines(station, t));
    print(count_lines(read_month_counts(station, {t.year, t.month}), t));
    std::cout << std::flush;
}

}  // namespace

void add_status_command(CLI::App& app, CommonOptions& common) {
    auto args = std::make_shared<StatusArgs>();
    auto* sub = app.add_subcommand(
        "status",
        "Print the station at a glance: the live source, whether live mode runs (and which "
        "process), the last refresh, HROFFT picture and upload, the silence warning, and the "
        "current month's counts so far with today's hours");
    sub->add_option("--at", args->at,
                    "Show the counts of the month, day and hour of this time (YYYY-MM-DDThh:mm, "
                    "read as the program's clock) instead of now");
    sub->add_option("--workdir", common.workdir, "The working folder (default: .)");
    sub->callback([args, &common] { status(*args, common); });
}

}  // namespace skyquilt::cli
