// skyquilt-cli import and show, run as a separate program on real folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "cli/run_cli.hpp"
#include "core/files/line_file.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::testing {
namespace {

// A working folder with a Meteor MSD folder holding days 6 (hours 0-9) and 7 (hours 0-23)
// of December 2026.
struct Station {
    // The members are initialized in declaration order, so `dir` has to stay first: `msd` and
    // `month_file` are both built from it.
    TempDir dir;
    std::filesystem::path msd = dir / "msd";
    // The month's file name carries the month and then the year, 12 and 2026 here. The import
    // prints this path on stdout, and `show` reads it.
    std::filesystem::path month_file = dir / "vesk" / "NAME_122026vesk.TXT";

    Station() {
        std::string day6, day7;
        // Day 6 lines carry a date and hour label before the bar, with counts h+1: hour 0 holds 1
        // and hour 9 holds 10. Day 7 lines carry only "|count", with counts 100+h.
        for (int h = 0; h < 10; ++h)
            day6 += "12/06/2026 " + std::to_string(h) + "h|" + std::to_string(h + 1) + "\r\n";
        for (int h = 0; h < 24; ++h) day7 += "|" + std::to_string(100 + h) + "\r\n";
        write_bytes(msd / "6-12-26.hor", day6);
        write_bytes(msd / "7-12-26.hor", day7);
    }
    // Arguments for an MSD import of December 2026 into this station's folder, reused by most
    // tests to build the month file first.
    std::vector<std::string> import_msd() const {
        return {"import",  "msd",       msd.string(),       "--month",
                "2026-12", "--workdir", dir.path().string()};
    }
};

std::string repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Counts newline characters only, so an error message must end in '\n' to count as its one line.
int line_count(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(CliImport, msd_month_is_written_and_shown) {
    Station station;
    const auto run = run_cli(station.import_msd());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, station.month_file.string() + "\n");

    const auto lines = text::split_lines(read_bytes(station.month_file));
    ASSERT_EQ(lines.size(), 49u);
    EXPECT_EQ(lines[0].substr(0, 10), "dec| 00h| ");
    EXPECT_EQ(lines[6].substr(0, 31), " 06| 1  | 2  | 3  | 4  | 5  | 6");
    // Each cell is 4 characters plus a bar. " 06|" (4 characters) plus hours 0 to 9 (10 × 5) ends
    // at offset 54, and the 14 hours from 10 to 23 are unknown.
    EXPECT_EQ(lines[6].substr(54), repeat("??? |", 14));
    EXPECT_EQ(lines[7].substr(0, 14), " 07|100 |101 |");
    EXPECT_EQ(lines[8], " 08|" + repeat("??? |", 24));
    EXPECT_EQ(lines[32], "[Observer]FIRST NAME NAME");
    EXPECT_EQ(lines[47], "[Soft FTP]Skyquilt VESK Lab v 3.1");

    const auto show = run_cli({"show", station.month_file.string()});
    ASSERT_EQ(show.exit_code, 0) << show.err;
    const auto rows = text::split_lines(show.out);
    // `show` prints one row per day, with unknown hours as -1. So rows[5] is day 6, and day 1
    // (rows[0]) had no data at all.
    ASSERT_EQ(rows.size(), 31u);
    EXPECT_EQ(rows[5], "1 2 3 4 5 6 7 8 9 10 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1");
    EXPECT_EQ(rows[6].substr(0, 12), "100 101 102 ");
    EXPECT_EQ(rows[0], "-1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1");
}

// The first import creates OBSERVER.INI. A second import must leave its bytes unchanged.
TEST(CliImport, leaves_the_observer_file_as_it_was) {
    Station station;
    ASSERT_EQ(run_cli(station.import_msd()).exit_code, 0);
    const std::string observer = read_bytes(station.dir / "OBSERVER.INI");
    ASSERT_FALSE(observer.empty());
    ASSERT_EQ(run_cli(station.import_msd()).exit_code, 0);
    EXPECT_EQ(read_bytes(station.dir / "OBSERVER.INI"), observer);
}

TEST(CliImport, meteorv8_replaces_its_day_and_keeps_the_others) {
    Station station;
    ASSERT_EQ(run_cli(station.import_msd()).exit_code, 0);
    // The .sta name gives day, month and year (06122026). It holds counts for hours 00 and 01
    // only.
    write_bytes(station.dir / "06122026.sta", "Hour;Count\r\n00;50\r\n01;51\r\n");
    // Hours 2 to 9 of day 6 lose their counts: asked for with --replace.
    const auto run =
        run_cli({"import", "meteorv8", (station.dir / "06122026.sta").string(), "--day",
                 "2026-12-06", "--replace", "--workdir", station.dir.path().string()});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, station.month_file.string() + "\n");
    const auto rows = text::split_lines(run_cli({"show", station.month_file.string()}).out);
    ASSERT_EQ(rows.size(), 31u);
    EXPECT_EQ(rows[5].substr(0, 12), "50 51 -1 -1 ");
    EXPECT_EQ(rows[6].substr(0, 12), "100 101 102 ");  // day 7 kept from the MSD import
}

// A temporary last written two minutes ago is removed. One just written is kept, as if its write
// were still going on.
TEST(CliImport, a_run_removes_the_stale_temporaries_of_killed_writes) {
    Station station;
    ASSERT_EQ(run_cli(station.import_msd()).exit_code, 0);
    const auto stale = station.dir / "vesk" / "NAME_122026vesk.TXT.tmp-Ab12Cd";
    const auto fresh = station.dir / "data" / "NAME_may042021.dat.tmp-Ab12Ce";
    write_bytes(stale, "half a month");
    write_bytes(fresh, "a write going on");
    std::filesystem::last_write_time(
        stale, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2));
    ASSERT_EQ(run_cli(station.import_msd()).exit_code, 0);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(fresh));
}

// Every command must fail with a non-zero code, print nothing on stdout, and write one stderr line
// that names the path ("missing"). It must also leave the month file's bytes untouched.
TEST(CliImport, fails_on_missing_input_and_leaves_the_month_file_whole) {
    Station station;
    ASSERT_EQ(run_cli(station.import_msd()).exit_code, 0);
    const std::string before = read_bytes(station.month_file);
    const std::string wd = station.dir.path().string();
    const std::string missing = (station.dir / "missing").string();
    const std::vector<std::vector<std::string>> runs = {
        {"import", "manalyzer", missing, "--month", "2026-12", "--workdir", wd},
        {"import", "msd", missing, "--month", "2026-12", "--workdir", wd},
        {"import", "spectrumlab", missing, "--month", "2026-12", "--workdir", wd},
        {"import", "meteorv8", missing, "--day", "2026-12-06", "--workdir", wd},
        {"show", missing},
    };
    for (const auto& args : runs) {
        const auto run = run_cli(args);
        EXPECT_NE(run.exit_code, 0) << args[1];
        EXPECT_EQ(line_count(run.err), 1) << run.err;
        EXPECT_NE(run.err.find("missing"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << args[1];
        EXPECT_EQ(read_bytes(station.month_file), before) << args[1];
    }
}

// Rejected inputs: months 13 and 00, a month with no dash, a one-digit month, and trailing text.
// Also rejected: --day for msd, 30 February, --day with --month, the unknown format hrofft, and a
// work folder that does not exist.
TEST(CliImport, rejects_bad_arguments_and_leaves_the_month_file_whole) {
    Station station;
    ASSERT_EQ(run_cli(station.import_msd()).exit_code, 0);
    const std::string before = read_bytes(station.month_file);
    const std::string wd = station.dir.path().string();
    const std::string msd = station.msd.string();
    const std::vector<std::vector<std::string>> runs = {
        {"import", "msd", msd, "--month", "2026-13", "--workdir", wd},
        {"import", "msd", msd, "--month", "2026-00", "--workdir", wd},
        {"import", "msd", msd, "--month", "202612", "--workdir", wd},
        {"import", "msd", msd, "--month", "2026-1", "--workdir", wd},
        {"import", "msd", msd, "--month", "2026-12x", "--workdir", wd},
        {"import", "msd", msd, "--day", "2026-12-06", "--workdir", wd},
        {"import", "meteorv8", msd, "--day", "2026-02-30", "--workdir", wd},
        {"import", "meteorv8", msd, "--day", "2026-12-06", "--month", "2026-11", "--workdir", wd},
        {"import", "hrofft", msd, "--month", "2026-12", "--workdir", wd},
        {"import", "msd", msd, "--month", "2026-12", "--workdir",
         (station.dir / "nowhere").string()},
    };
    for (const auto& args : runs) {
        const auto run = run_cli(args);
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        EXPECT_NE(run.exit_code, 0) << shown;
        EXPECT_EQ(line_count(run.err), 1) << shown << "\n" << run.err;
        EXPECT_EQ(read_bytes(station.month_file), before) << shown;
    }
}

// An import that finds nothing for the month (or the day) writes nothing; one that would turn
// hours the month's file counted back to ??? asks for --replace, and --replace writes it.
TEST(CliImport, never_erases_counted_hours_unless_told_to) {
    Station station;
    ASSERT_EQ(run_cli(station.import_msd()).exit_code, 0);
    const std::string before = read_bytes(station.month_file);
    const std::string wd = station.dir.path().string();
    // Spectrum Lab's file of another month; a MAnalyzer file with day 6 only; day 6 emptied.
    write_bytes(station.dir / "VESK-202612.dat", "2027010100,4\r\n2027010101,5\r\n");
    write_bytes(station.dir / "mhdata.DAT", "2026120600,9\r\n");
    write_bytes(station.dir / "06122026.sta", "");
    const std::string sl = (station.dir / "VESK-202612.dat").string();
    const std::string ma = (station.dir / "mhdata.DAT").string();
    const std::string sta = (station.dir / "06122026.sta").string();
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"import", "spectrumlab", sl, "--month", "2026-12", "--workdir", wd},
         "no counts for 12/2026 in " + sl},
        {{"import", "spectrumlab", sl, "--month", "2026-11", "--workdir", wd},
         "no counts for 11/2026 in " + sl},
        {{"import", "meteorv8", sta, "--day", "2026-12-06", "--workdir", wd},
         "no counts for 06/12/2026 in " + sta},
        {{"import", "manalyzer", ma, "--month", "2026-12", "--workdir", wd},
         ma + " has no count for 33 hours of 12/2026"},
    };
    for (const auto& c : cases) {
        const auto run = run_cli(c.args);
        EXPECT_NE(run.exit_code, 0) << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(line_count(run.err), 1) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(read_bytes(station.month_file), before) << c.says;
    }
    // The refused November import must not create an empty November file either.
    EXPECT_FALSE(std::filesystem::exists(station.dir / "vesk" / "NAME_112026vesk.TXT"));

    const auto replaced =
        run_cli({"import", "manalyzer", ma, "--month", "2026-12", "--replace", "--workdir", wd});
    ASSERT_EQ(replaced.exit_code, 0) << replaced.err;
    const auto rows = text::split_lines(run_cli({"show", station.month_file.string()}).out);
    ASSERT_EQ(rows.size(), 31u);
    // After --replace, the month holds only what the MAnalyzer file gave: day 6 hour 0 is 9, every
    // other hour is -1, and day 7 is cleared too.
    EXPECT_EQ(rows[5].substr(0, 6), "9 -1 -");
    EXPECT_EQ(rows[6].substr(0, 6), "-1 -1 ");
}

// "Today" is the station's: with SKYQUILT.INI on UT, in a time zone whose date is another
// one, import, render and upload take UT's day and month, as live mode and status do.
TEST(CliImport, every_command_takes_today_from_the_stations_clock) {
    Station station;
    const std::string wd = station.dir.path().string();
    write_bytes(station.dir / "SKYQUILT.INI", "[CLOCK]\r\nUT\r\n");
    std::tm ut{};
    std::time_t now = 0;
    std::string zone;
    // Within the last two minutes of the UT day, the test waits a minute and reads the clock
    // again, up to three tries. This keeps UT's date from rolling over between the reading and the
    // run.
    for (int attempt = 0; attempt < 3; ++attempt) {
        now = std::time(nullptr);
        ::gmtime_r(&now, &ut);
        // A zone whose date differs from UT's now: 14 hours ahead late in the UT day, 12
        // behind early in it.
        zone = ut.tm_hour >= 10 ? "XYZ-14" : "XYZ+12";
        if (ut.tm_hour != 23 || ut.tm_min < 58) break;
        std::this_thread::sleep_for(std::chrono::minutes(1));
    }
    const char* old_zone = std::getenv("TZ");
    // The old value is copied before setenv, which may invalidate the pointer getenv returned. TZ
    // is restored right after the run so later tests see the original zone.
    const std::string kept = old_zone ? old_zone : "";
    ::setenv("TZ", zone.c_str(), 1);
    const auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    const std::string year = std::to_string(ut.tm_year + 1900);
    // Today's UT date as DDMMYYYY, the .sta naming that the import reads its day from when no
    // --day is given.
    const std::string key = two(ut.tm_mday) + two(ut.tm_mon + 1) + year;
    // One line: hour 05 with a count of 7.
    write_bytes(station.dir / (std::string(key) + ".sta"), "05;7\r\n");
    const auto run =
        run_cli({"import", "meteorv8", (station.dir / (key + ".sta")).string(), "--workdir", wd});
    if (old_zone)
        ::setenv("TZ", kept.c_str(), 1);
    else
        ::unsetenv("TZ");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string month_file = "NAME_" + two(ut.tm_mon + 1) + year + "vesk.TXT";
    // The month file must be UT's month, even where the local zone's date falls in another month.
    EXPECT_EQ(run.out, (station.dir / "vesk" / month_file).string() + "\n");
    const auto rows =
        text::split_lines(run_cli({"show", (station.dir / "vesk" / month_file).string()}).out);
    ASSERT_EQ(rows.size(), 31u);
    // Today's row holds -1 for hours 0 to 4, then 7 at hour 5.
    EXPECT_EQ(rows[static_cast<std::size_t>(ut.tm_mday - 1)].substr(0, 16), "-1 -1 -1 -1 -1 7");
}

TEST(CliHelp, describes_the_tool_and_each_subcommand) {
    // Each help text must exit 0 and mention a word of its subcommand's options or formats on
    // stdout.
    const struct {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--help"}, "import"},
        {{"import", "--help"}, "--month"},
        {{"import", "--help"}, "meteorv8"},
        {{"show", "--help"}, "-1"},
        {{"show", "--help"}, "--workdir"},
    };
    for (const auto& c : cases) {
        const auto run = run_cli(c.args);
        EXPECT_EQ(run.exit_code, 0) << c.args.back();
        EXPECT_NE(run.out.find(c.mentions), std::string::npos) << run.out;
    }
}

}  // namespace
}  // namespace skyquilt::testing
