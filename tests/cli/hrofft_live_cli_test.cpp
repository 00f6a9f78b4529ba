// skyquilt-cli live hrofft on a simulated clock across a month end, against the month runs of
// skyquilt-cli hrofft month on the same pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "cli/run_cli.hpp"
#include "core/data/monthly_file.hpp"
#include "hrofft/test_pictures.hpp"
#include "support/station.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::testing {
namespace {

namespace fs = std::filesystem;

// Zero-pads to two digits for values 0 to 99; for example, 7 gives "07" and 23 gives "23".
std::string two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// The files of a folder with the given extension ("" for all), by name.
std::vector<fs::path> files_in(const fs::path& folder, const std::string& extension = "") {
    std::vector<fs::path> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file() && (extension.empty() || e.path().extension() == extension))
            names.push_back(e.path().filename());
    // Sorting makes two folders' lists comparable whatever order the directory iteration returns.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(HrofftLiveCli, a_month_end_gives_the_files_of_the_month_runs_and_each_picture_once) {
    TempDir live, batch;
    write_complete_station(live.path());
    write_complete_station(batch.path());
    const fs::path pics = live / "pics";
    // 31 July 22:00 to 1 August 00:50, one picture every ten minutes, written long ago.
    std::vector<std::string> names;
    std::uint32_t seed = 1;
    for (const auto& [day, month, hours] :
         {std::tuple{31, 7, std::vector{22, 23}}, std::tuple{1, 8, std::vector{0}}}) {
        for (int hour : hours)
            for (int minute = 0; minute < 60; minute += 10) {
                // Names are "ab", the two-digit year 26, then MMDDhhmm; for example,
                // ab2607312350.PNG for 31 July at 23:50.
                const std::string name =
                    "ab26" + two(month) + two(day) + two(hour) + two(minute) + ".PNG";
                write_bytes(pics / name, encode_png(spectrogram_picture(64, 40, seed++)));
                // The modification time is set after writing, since writing leaves it at the
                // current time.
                fs::last_write_time(pics / name,
                                    fs::file_time_type::clock::now() - std::chrono::hours(2));
                names.push_back(name);
            }
    }
    // The simulated clock runs from 22:05 on 31 July to 01:05 on 1 August. That covers the last
    // stamp, 00:50, plus 11 minutes.
    const auto run =
        run_cli({"live", "hrofft", (pics / names[0]).string(), "--workdir", live.path().string(),
                 "--simulate", "2026-07-31T22:05", "2026-08-01T01:05"});
    ASSERT_EQ(run.exit_code, 0) << run.err;

    // Each picture once, at the first tick of the minute 11 minutes after its stamp.
    std::vector<std::string> events;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
        if (line.find(" picture ") != std::string::npos) events.push_back(line);
    std::vector<std::string> expected;
    for (const auto& name : names) {
        // Worked example: for ab2607312350.PNG, day is 31, hour is 23 and minute is 50 + 11 = 61.
        // So next_hour is true, h is 0 and next_day is true, giving "2026-08-01 00:01:00 picture
        // ab2607312350.PNG".
        const int day = std::stoi(name.substr(6, 2)), hour = std::stoi(name.substr(8, 2));
        const int minute = std::stoi(name.substr(10, 2)) + 11;
        const bool next_hour = minute >= 60;
        const int h = (hour + next_hour) % 24;
        const bool next_day = next_hour && hour == 23;
        // Only 31 July and 1 August occur, so a stamp that is not on the 1st and does not roll
        // over stays in July.
        const std::string date = next_day || day == 1 ? "2026-08-01" : "2026-07-" + two(day);
        expected.push_back(date + " " + two(h) + ":" + two(minute % 60) + ":00 picture " + name);
    }
    EXPECT_EQ(events, expected) << run.out;
    // The rollover to August must be logged at 00:01 on the simulated clock.
    EXPECT_NE(run.out.find("2026-08-01 00:01:00 rollover 08/2026"), std::string::npos) << run.out;

    // The batch folder gets one month run per month, each started from that month's last picture.
    for (const char* picture : {"ab2607312350.PNG", "ab2608010050.PNG"}) {
        const auto month = run_cli(
            {"hrofft", "month", (pics / picture).string(), "--workdir", batch.path().string()});
        ASSERT_EQ(month.exit_code, 0) << month.err;
    }
    // Day files and level files byte for byte; the monthly count files by their counts.
    ASSERT_EQ(files_in(live / "data", ".dat"), files_in(batch / "data", ".dat"));
    for (const auto& name : files_in(batch / "data", ".dat")) {
        SCOPED_TRACE(name);
        EXPECT_EQ(read_bytes(live / "data" / name), read_bytes(batch / "data" / name));
    }
    for (const auto& name : files_in(batch / "vesk")) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::exists(live / "vesk" / name));
        // Level files have "vesk_" in their names and must match byte for byte. The monthly count
        // file is compared as a parsed matrix, so only its counts need agree.
        if (name.string().find("vesk_") != std::string::npos) {
            EXPECT_EQ(read_bytes(live / "vesk" / name), read_bytes(batch / "vesk" / name));
        } else {
            data::MonthMatrix a, b;
            // Both matrices are cleared first, so cells that neither file fills start from the
            // same value.
            a.clear();
            b.clear();
            data::read_monthly_file(live / "vesk" / name, a);
            data::read_monthly_file(batch / "vesk" / name, b);
            EXPECT_EQ(a, b);
        }
    }
}

}  // namespace
}  // namespace skyquilt::testing
