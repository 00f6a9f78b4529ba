// The station's clock for the commands that name a day or a month by default (import,
// upload, render): UT when SKYQUILT.INI chooses it, else the computer's local time, as live
// mode, status and serve read it.
#pragma once

#include "core/station/station_folder.hpp"
#include "model/ports.hpp"

namespace skyquilt::cli {

// Now, on the station's clock. Throws std::runtime_error when SKYQUILT.INI cannot be read.
app::DateTime station_now(const app::StationFolder& station);

}  // namespace skyquilt::cli
