// The live start saved in a working folder, as `live --resume` starts it again.
#pragma once

#include <filesystem>
#include <string>

#include "core/platform/platform.hpp"

namespace skyquilt::cli {

struct SavedLiveStart {
    std::string source;            // as `live` names it: "msd", "hrofft", ...
    std::filesystem::path answer;  // the file the start's dialog is answered with
    std::filesystem::path saved;   // the file the last start chose
};

// The saved live source is COLOR.INI's, its file SKYQUILT.INI's. The answer is that file,
// except: a followed monthly count file of another month than `today` gives the program's own
// file of this month (as the ten-minute reload follows it); an HROFFT picture gives the newest
// picture of the same name prefix in its folder that is not dated after `now` (a stray name
// from the future would pick the wrong month), so that the month run covers the current
// month. `now` is the clock as the run reads it. Throws std::runtime_error with a clear
// message when the folder has no saved live start; reads only, writes nothing.
SavedLiveStart saved_live_start(const std::filesystem::path& workdir, const app::DateTime& now);

// The live source as COLOR.INI names it ("MSD") -> as `live` names it ("msd"); empty when
// the text names no source.
std::string cli_source_name(const std::string& live_source);

}  // namespace skyquilt::cli
