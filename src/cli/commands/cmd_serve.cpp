// skyquilt-cli serve: the station page for a browser, beside a live run or on its own, until
// a stop is asked (SIGINT or SIGTERM; Ctrl-C, Ctrl-Break or the console's closing). Each minute
// it looks whether the live run hangs, which the hung process cannot tell itself.
#include <iostream>
#include <string>

#include "cli/commands.hpp"
#include "cli/commands/live_loop.hpp"
#include "core/platform/stop_request.hpp"
#include "core/text/printable.hpp"
#include "core/time/time_text.hpp"
#include "report/hung_watch.hpp"
#include "report/station_server.hpp"

namespace skyquilt::cli {

namespace {

constexpr std::chrono::minutes kLookEvery{1};

// One line on stdout (the journal under systemd) when a hang begins or ends.
void look_for_hang(report::HungWatch& watch, const std::filesystem::path& workdir,
                   const std::string& at) {
    try {
        const report::Station station = report::open_station(workdir);
        const app::DateTime now = report::station_time(station, at);
        if (const auto change = watch.look(station, now))
            std::cout << app::event_stamp(now) << (change->hung ? " hung " : " hung-end ")
                      << text::printable(change->text) << std::endl;
    } catch (const std::exception& e) {
        // A folder unreadable for a moment: the page says why; the next look tries again.
        std::cerr << "skyquilt-cli: " << text::printable(e.what()) << std::endl;
    }
}

}  // namespace

void run_serve(const ServeArgs& args, const CommonOptions& common) {
    const app::StationFolder station = station_folder(common);
    // Blocked before the server's threads start, so that only this thread takes the signal.
    block_stop_signals();
    const auto server =
        report::open_station_server(station.root(), args.listen, args.at, std::cout);
    report::HungWatch watch;
    do {
        look_for_hang(watch, station.root(), args.at);
    } while (app::wait_for_stop_or_wake(kLookEvery) != app::Woken::stop);
    server->stop();
}

}  // namespace skyquilt::cli
