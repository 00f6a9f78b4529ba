// A complete observer station file (OBSERVER.INI) for tests that run live mode, which needs
// the station description filled in.
#pragma once

#include <string>
#include <vector>

#include "core/app/observer.hpp"
#include "core/text/line_file.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::testing {

inline void write_complete_station(const std::filesystem::path& folder) {
    const std::vector<std::string> lines = {
        "[FIRST NAME]", "Jean", "[NAME]", "Dupont", "[COUNTRY]", "France ", "[CITY]", "Lyon",
        // Degrees as the window stores them once shown, so that every writer agrees.
        "[LONGITUDE Deg]", "004", "[LONGITUDE MN]", "50", "[LONGITUDE Sec]", "07",
        "[LONGITUDE +/-]", "-", "[LATITUDE Deg]", "045", "[LATITUDE MN]", "45", "[LATITUDE Sec]",
        "00", "[LATITUDE +/-]", "+", "[LONGITUDE GMAP]", "4.8357", "[LATITUDE GMAP]", "45.764",
        "[FREQUENCY]", "143.050", "[ANTENNA]", "Yagi 3", "[AZIMUT Deg]", "45", "[ELEVATION Deg]",
        "10", "[PRE-AMPLIFIER]", "none", "[RECEIVER]", "FT-817", "[OBSERVING METHOD]", "HROFFT",
        "[REMARKS]", "PC", "[E]", app::scramble_email("jean@example.org")};
    write_bytes(folder / "OBSERVER.INI", text::join_crlf(lines));
}

}  // namespace skyquilt::testing
