// skyquilt-cli serve: the station page for a browser, beside a live run or on its own, until
// a stop is asked (SIGINT or SIGTERM; Ctrl-C, Ctrl-Break or the console's closing).
#include <iostream>
#include <string>

#include "cli/commands.hpp"
#include "cli/commands/live_loop.hpp"
#include "core/platform/stop_request.hpp"
#include "report/station_server.hpp"

namespace skyquilt::cli {

void run_serve(const ServeArgs& args, const CommonOptions& common) {
    const app::StationFolder station = station_folder(common);
    // Blocked before the server's threads start, so that only this thread takes the signal.
    block_stop_signals();
    const auto server =
        report::open_station_server(station.root(), args.listen, args.at, std::cout);
    while (app::wait_for_stop_or_wake(std::chrono::hours(1)) != app::Woken::stop) {
    }
    server->stop();
}

}  // namespace skyquilt::cli
