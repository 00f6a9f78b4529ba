// skyquilt-cli serve: the station page for a browser, beside a live run or on its own, until
// a stop is asked (SIGINT or SIGTERM; Ctrl-C, Ctrl-Break or the console's closing).
#include <iostream>
#include <memory>
#include <string>

#include "cli/commands.hpp"
#include "cli/live_loop.hpp"
#include "cli/station_server.hpp"
#include "core/app/stop_request.hpp"

namespace skyquilt::cli {

namespace {

struct ServeArgs {
    std::string listen = kDefaultListen;
    std::string at;
};

void serve(const ServeArgs& args, const CommonOptions& common) {
    // Blocked before the server's threads start, so that only this thread takes the signal.
    block_stop_signals();
    const auto server = open_station_server(common.workdir, args.listen, args.at, std::cout);
    while (app::wait_for_stop_or_wake(std::chrono::hours(1)) != app::Woken::stop) {
    }
    server->stop();
}

}  // namespace

void add_serve_command(CLI::App& app, CommonOptions& common) {
    auto args = std::make_shared<ServeArgs>();
    auto* sub = app.add_subcommand(
        "serve",
        "Serve the station page: the live state, the month's chart, upload image and counts, "
        "and the latest events, read-only, for a browser on a phone or another computer; beside "
        "a running live mode or on its own; stops on SIGINT or SIGTERM (Ctrl-C)");
    sub->add_option(
        "--listen", args->listen,
        "ADDRESS:PORT to listen on (default 127.0.0.1:8090, this computer only; port 0: "
        "any free port). Another address, such as 0.0.0.0:8090, needs the access token "
        "on every request: made on first use into the working folder's " +
            std::string("serve-token.txt") + " (mode 0600) and shown once");
    sub->add_option("--at", args->at,
                    "Show the station as of this time (YYYY-MM-DDThh:mm, read as the program's "
                    "clock) instead of now");
    sub->add_option("--workdir", common.workdir, "The working folder (default: .)");
    sub->callback([args, &common] { serve(*args, common); });
}

}  // namespace skyquilt::cli
