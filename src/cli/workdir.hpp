// The station folder as the command-line tool sets it up for a command that writes into it.
#pragma once

#include "cli/commands.hpp"
#include "core/station/observer.hpp"
#include "core/station/station_folder.hpp"

namespace skyquilt::cli {

struct Workdir {
    app::StationFolder folder;
    app::Observer observer;
};

// The station of --workdir (station_folder()), with data/, img/ and vesk/ made when missing,
// the stale temporary files of killed writes removed from them and the folder, a default
// OBSERVER.INI written when missing, and loaded. Throws std::runtime_error with a clear
// message on failure.
Workdir open_workdir(const CommonOptions& common);

}  // namespace skyquilt::cli
