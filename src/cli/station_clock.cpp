// The station's clock: the one choice of SKYQUILT.INI every command follows.
#include "cli/station_clock.hpp"

#include "core/station/program_options.hpp"
#include "model/computer_clock.hpp"

namespace skyquilt::cli {

app::DateTime station_now(const app::StationFolder& station) {
    const model::ComputerClock clock;
    return app::load_program_options(station.program_options_file()).clock_ut ? clock.now_ut()
                                                                              : clock.now();
}

}  // namespace skyquilt::cli
