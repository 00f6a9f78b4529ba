// Writes the inputs on which the Windows build must give the Linux build's files byte for
// byte (scripts/compare-windows.sh): a station, a Meteor MSD folder, HROFFT pictures and a
// Spectrum Lab month end.
#include <cstdio>
#include <filesystem>
#include <string>

#include "hrofft/test_pictures.hpp"
#include "support/station.hpp"
#include "support/temp_dir.hpp"

using skyquilt::testing::spectrum_lab_lines;
using skyquilt::testing::write_bytes;

// Expects exactly one argument, the folder to fill; any other count prints the usage and exits
// with 2, and nothing is written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fixture FOLDER\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path root = argv[1];
    // The same complete station is written into three sibling folders, "station", "hstation" and
    // "lstation", so each starts from identical inputs.
    for (const char* station : {"station", "hstation", "lstation"}) {
        fs::create_directories(root / station);
        skyquilt::testing::write_complete_station(root / station);
    }
    // day6 gets ten CRLF lines for hours 0 to 9, each carrying a date, an hour and the hour plus
    // one, e.g. "12/06/2026 0h|1"; day7 gets 24 lines with no date or hour, "|100" to "|123".
    std::string day6, day7;
    for (int h = 0; h < 10; ++h)
        day6 += "12/06/2026 " + std::to_string(h) + "h|" + std::to_string(h + 1) + "\r\n";
    for (int h = 0; h < 24; ++h) day7 += "|" + std::to_string(100 + h) + "\r\n";
    write_bytes(root / "msd" / "6-12-26.hor", day6);
    write_bytes(root / "msd" / "7-12-26.hor", day7);

    const char* pictures[] = {"XY2105040910.PNG", "XY2105040920.PNG", "XY2105041230.PNG",
                              "XY2105050000.PNG"};
    // The seed starts at 1 and goes up once per picture, so the four pictures get seeds 1 to 4 and
    // differ from one another while staying the same on every run.
    std::uint32_t seed = 1;
    for (const char* name : pictures)
        write_bytes(
            root / "HROFFT" / name,
            skyquilt::testing::encode_png(skyquilt::testing::spectrogram_picture(80, 50, seed++)));

    // The December file joins the lines for days 30 and 31 into one file, and a second file holds
    // 1 January 2027, so the inputs run across a month and a year end.
    write_bytes(
        root / "spectrumlab" / "VESK-202612.dat",
        spectrum_lab_lines(2026, 12, 30, 24, 300) + spectrum_lab_lines(2026, 12, 31, 24, 100));
    write_bytes(root / "spectrumlab" / "VESK-202701.dat", spectrum_lab_lines(2027, 1, 1, 4, 200));
    return 0;
}
