// The live sources, one row each: how the settings and the command line name a source, the
// timer that runs its live cycle, the Live menu's entry that starts it and its banner. The
// model's timer dispatch, the command-line tool's live command and its resume all read this
// table; a new source is one row.
#pragma once

#include <span>
#include <string_view>

#include "model/state.hpp"

namespace skyquilt::model {

class Model;

// What a source gives the station: hourly counts in the detection program's text files, the
// monthly count file itself (followed as another program writes it), or HROFFT's pictures.
enum class SourceFeed { counts, count_file, pictures };

struct LiveSourceKind {
    std::string_view settings_name;  // as COLOR.INI and the live record keep it ("MSD")
    std::string_view cli_name;       // as `skyquilt-cli live` takes it ("msd")
    std::string_view timer_name;     // the timer's object name ("Timer_update_msd")
    Timer Timers::*timer;
    void (*start)(Model&);  // the Live menu's entry: asks for the source's file, then starts
    void (*tick)(Model&);   // the timer's tick
    // The menu banner while it runs; empty: the menus stay as they are.
    std::string_view banner;
    SourceFeed feed = SourceFeed::counts;
};

std::span<const LiveSourceKind> live_source_kinds();
// Nothing for names no source has. Settings names compare without regard to letter case
// and surrounding blanks, as the settings files are read.
const LiveSourceKind* live_source_by_settings_name(std::string_view name);
const LiveSourceKind* live_source_by_cli_name(std::string_view name);
const LiveSourceKind* live_source_by_timer(std::string_view timer_name);
// Whether the source named `settings_name` (as COLOR.INI keeps it) gives `feed`.
bool source_feeds(std::string_view settings_name, SourceFeed feed);
// "manalyzer, msd, ... or hrofft": the command-line names, for messages.
std::string_view live_source_cli_names();

}  // namespace skyquilt::model
