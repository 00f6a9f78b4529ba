// The program's own options, kept in SKYQUILT.INI beside COLOR.INI (whose positional lines
// have no room for them): bracketed key lines, each followed by its value line.
#pragma once

#include <filesystem>
#include <string>

#include "core/station/station_folder.hpp"

namespace skyquilt::app {

struct ProgramOptions {
    bool clock_ut = false;  // every clock reading in UT instead of the computer's local time
    int silence_hours = 3;  // hours without data before the silence warning; 0: never
    // The file of the last live start as the program kept it here before the live record
    // (LIVE.INI) did: read only to be carried over there; empty once it was.
    std::string live_file;
    bool operator==(const ProgramOptions&) const = default;
};

inline constexpr const char* kProgramOptionsFile = station_file::kProgramOptions;

// Missing file or keys give the defaults; unknown keys are ignored. Throws std::runtime_error
// when the file exists but cannot be read.
ProgramOptions load_program_options(const std::filesystem::path& file);
// Written whole or not at all; throws std::runtime_error naming the file on failure.
void save_program_options(const std::filesystem::path& file, const ProgramOptions& options);

}  // namespace skyquilt::app
