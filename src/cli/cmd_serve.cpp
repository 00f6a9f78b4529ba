// skyquilt-cli serve: the station page for a browser, beside a live run or on its own, until
// SIGINT or SIGTERM.
#include <signal.h>

#include <iostream>
#include <string>

#include "cli/commands.hpp"
#include "cli/live_loop.hpp"
#include "cli/station_server.hpp"

namespace skyquilt::cli {

void run_serve(const ServeArgs& args, const CommonOptions& common) {
    const app::StationFolder station = station_folder(common);
    // Blocked before the server's threads start, so that only this thread takes the signal.
    block_stop_signals();
    const auto server = open_station_server(station.root(), args.listen, args.at, std::cout);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    int signal = 0;
    sigwait(&stop, &signal);
    server->stop();
}

}  // namespace skyquilt::cli
