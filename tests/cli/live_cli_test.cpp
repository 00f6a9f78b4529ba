// skyquilt-cli live on a simulated clock, run as a separate program across a month end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/run_cli.hpp"
#include "core/data/monthly_file.hpp"
#include "core/files/line_file.hpp"
#include "support/station.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::testing {
namespace {

// Zero-pads to two digits for 0 to 99; for example, 1 gives "01".
std::string two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// Hours 0..hours-1 of one day, with the counts base + hour, in each source's own form.
using DayWriter = std::function<std::string(int y, int m, int d, int hours, int base)>;

// Writes the msd `.hor` form: one "x|count" line per hour, CRLF ended. The date arguments are
// unused.
std::string hor_lines(int, int, int, int hours, int base) {
    std::string out;
    for (int h = 0; h < hours; ++h) out += "x|" + std::to_string(base + h) + "\r\n";
    return out;
}

// Writes the meteorv8 `.sta` form: one "hh;count" line per hour, for example "00;100".
std::string sta_lines(int, int, int, int hours, int base) {
    std::string out;
    for (int h = 0; h < hours; ++h) out += two(h) + ";" + std::to_string(base + h) + "\r\n";
    return out;
}

// Describes one day of counts: its date, how many hours from 0 are written, and the count of hour
// 0. In `kDays` each day has its own base, so 31 December's hour 23 is 100 + 23 = 123, as checked
// at the end of `check_month_end`.
struct Day {
    int y, m, d, hours, base;
};
// 30 and 31 December 2026 whole, and the first hours of 1 January 2027.
const Day kDays[] = {{2026, 12, 30, 24, 300}, {2026, 12, 31, 24, 100}, {2027, 1, 1, 4, 200}};

// Describes one live source under test. It gives the source name as passed to `live` and `import`,
// the file the live run starts from, how its files are written, and which imports should give the
// same months.
struct LiveCase {
    const char* source;
    const char* path;  // in src/
    // Writes the source files of kDays into src/.
    std::function<void(const std::filesystem::path& src)> write;
    // The import commands giving the same months: {args after "import SOURCE"}.
    std::vector<std::vector<std::string>> imports;
};

// Gathers every day of `kDays` into files keyed by name, then writes each file once. Sources with
// one file per month, or one file overall, get their days concatenated in `kDays` order.
void write_days(const std::filesystem::path& src,
                const std::function<std::string(const Day&)>& name, const DayWriter& lines,
                bool append) {
    std::map<std::string, std::string> files;
    // `operator[]` starts an empty string on a name's first use, so days that map to the same file
    // are appended.
    for (const Day& d : kDays) files[name(d)] += lines(d.y, d.m, d.d, d.hours, d.base);
    for (const auto& [file, bytes] : files) write_bytes(src / file, bytes);
    (void)append;
}

// Four sources, each with its own naming. The live run starts from the file of 31 December, or the
// single file, and the imports cover December 2026 and January 2027.
std::vector<LiveCase> cases() {
    return {
        {"msd",
         "31-12-26.hor",
         [](const auto& src) {
             write_days(
                 src,
                 [](const Day& d) {
                     // msd names files day-month-two-digit-year without padding; for example,
                     // 31-12-26.hor.
                     return std::to_string(d.d) + "-" + std::to_string(d.m) + "-" +
                            std::to_string(d.y - 2000) + ".hor";
                 },
                 hor_lines, false);
         },
         {{"SRC", "--month", "2026-12"}, {"SRC", "--month", "2027-01"}}},
        {"spectrumlab",
         "VESK-202612.dat",
         [](const auto& src) {
             write_days(
                 src,
                 [](const Day& d) { return "VESK-" + std::to_string(d.y) + two(d.m) + ".dat"; },
                 testing::spectrum_lab_lines, false);
         },
         {{"SRC/VESK-202612.dat", "--month", "2026-12"},
          {"SRC/VESK-202701.dat", "--month", "2027-01"}}},
        {"manalyzer",
         "mh.DAT",
         [](const auto& src) {
             write_days(
                 src, [](const Day&) { return std::string("mh.DAT"); }, testing::spectrum_lab_lines,
                 false);
         },
         {{"SRC/mh.DAT", "--month", "2026-12"}, {"SRC/mh.DAT", "--month", "2027-01"}}},
        {"meteorv8",
         "31122026.sta",
         [](const auto& src) {
             write_days(
                 src,
                 [](const Day& d) { return two(d.d) + two(d.m) + std::to_string(d.y) + ".sta"; },
                 sta_lines, false);
         },
         // The live run starts on the 31st: it reads the days from then on.
         {{"SRC/31122026.sta", "--day", "2026-12-31"},
          {"SRC/01012027.sta", "--day", "2027-01-01"}}},
    };
}

// Lets gtest print a case by its source name.
void PrintTo(const LiveCase& c, std::ostream* os) { *os << c.source; }
// Declares the printer for `RefusedStart` ahead of the struct. The struct and the printer's body
// follow later in this file.
void PrintTo(const struct RefusedStart& c, std::ostream* os);

// Clears the matrix before reading, so cells the file leaves alone hold the same value in every
// matrix being compared.
data::MonthMatrix read_month(const std::filesystem::path& file) {
    data::MonthMatrix m;
    m.clear();
    data::read_monthly_file(file, m);
    return m;
}

void write_station(const TempDir& dir) { write_complete_station(dir.path()); }

// Sets TZ for the tool run by this test, and puts it back.
class TimeZone {
  public:
    // Keeps the previous TZ, if any, before overwriting it. The tool, started as its own process,
    // inherits the changed environment.
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        ::setenv("TZ", zone, 1);
    }
    // Restores the earlier TZ, or removes TZ if there was none, so later tests see the environment
    // as it was.
    ~TimeZone() {
        if (old_) {
            ::setenv("TZ", old_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
    }

  private:
    // Empty when TZ was unset, so that the destructor unsets it rather than setting an empty
    // value.
    std::optional<std::string> old_;
};

// A live run across the end of December 2026 whose clock reads from FROM to TO (local times
// given to --simulate) and shows 20:00 on the 31st to 03:30 on the 1st: both months' files
// hold what import gives.
void check_month_end(const LiveCase& c, const std::vector<std::string>& clock_args,
                     const char* from, const char* to, const std::string& clock_name) {
    // The live folder gets the live run; the imported folder gets the import runs over the same
    // source files. Then their monthly files are compared.
    TempDir live, imported;
    write_station(live);
    write_station(imported);
    // Source files exist only under the live folder; the imports read them from there.
    c.write(live / "src");
    std::vector<std::string> args = {"live",
                                     c.source,
                                     (live / "src" / c.path).string(),
                                     "--workdir",
                                     live.path().string(),
                                     "--simulate",
                                     from,
                                     to};
    // Extra clock options such as --utc go after the simulated range.
    args.insert(args.end(), clock_args.begin(), clock_args.end());
    const auto run = run_cli(args);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // Both tests expect 20:00 here. With --utc in a zone two hours ahead, the local 22:00 start is
    // expected as 20:00, so printed times follow the counting clock.
    EXPECT_NE(run.out.find("2026-12-31 20:00:00 start " + std::string(c.source)), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(" clock=" + clock_name + " "), std::string::npos) << run.out;
    // MAnalyzer changes month by its own step, without the rollover.
    if (std::string(c.source) != "manalyzer") {
        EXPECT_NE(run.out.find("2027-01-01 00:00:00 rollover 01/2027"), std::string::npos)
            << run.out;
    }
    // The stop is printed at the end of the range on the counting clock: 03:30 on 1 January.
    EXPECT_NE(run.out.find("2027-01-01 03:30:00 stop"), std::string::npos) << run.out;
    // The event log keeps exactly the lines printed, each in the file of its month.
    EXPECT_EQ(read_bytes(live / "events/events-2026-12.log") +
                  read_bytes(live / "events/events-2027-01.log"),
              text::join_crlf(text::split_lines(run.out)));

    // Each import gets its "SRC" prefix replaced by the live source folder. Then "import SOURCE"
    // goes in front and the imported workdir at the end.
    for (auto import_args : c.imports) {
        // `rfind` with position 0 matches only at the start, so it is a prefix test.
        for (auto& a : import_args)
            if (a.rfind("SRC", 0) == 0) a = (live / "src").string() + a.substr(3);
        import_args.insert(import_args.begin(), {"import", c.source});
        import_args.insert(import_args.end(), {"--workdir", imported.path().string()});
        const auto import = run_cli(import_args);
        ASSERT_EQ(import.exit_code, 0) << import.err;
    }
    for (const char* name : {"Dupont_122026vesk.TXT", "Dupont_012027vesk.TXT"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(read_month(live / "vesk" / name), read_month(imported / "vesk" / name));
    }
    // The last hour of the ended month is there, and nothing of it in the new month.
    EXPECT_EQ(read_month(live / "vesk" / "Dupont_122026vesk.TXT").at(31, 23), 123);
    // -1 marks an hour with no count, so January's file must leave day 31, hour 23 untouched.
    EXPECT_EQ(read_month(live / "vesk" / "Dupont_012027vesk.TXT").at(31, 23), -1);
}

class LiveCli : public ::testing::TestWithParam<LiveCase> {};

TEST_P(LiveCli, a_month_end_gives_both_months_what_import_gives) {
    // UTC0 makes local time equal to UT, so the run reports its clock as "local".
    TimeZone zone("UTC0");
    check_month_end(GetParam(), {}, "2026-12-31T20:00", "2027-01-01T03:30", "local");
}

// A computer two hours ahead of UT, counting in UT: the month ends at 02:00 on its clock.
TEST_P(LiveCli, counting_in_ut_ends_the_month_at_midnight_ut) {
    // In a POSIX TZ the sign is inverted, so "UTC-2" is two hours ahead of UT. The range is
    // shifted by the same two hours: local 22:00 to 05:30 is UT 20:00 to 03:30.
    TimeZone zone("UTC-2");
    check_month_end(GetParam(), {"--utc"}, "2026-12-31T22:00", "2027-01-01T05:30", "UT");
}

// Makes one instance per source, named by the source.
INSTANTIATE_TEST_SUITE_P(Sources, LiveCli, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.source); });

// The summer-time change nights, counting in local time: the hour that repeats (October) or
// is skipped (March) loses nothing and breaks nothing.
struct ChangeNight {
    // Describes one change night: its name, the change day, the simulated range, the month given
    // to `import`, and the monthly file to compare.
    const char* name;
    int day, month, year;
    const char* from;
    const char* to;
    const char* month_arg;
    const char* month_file;
};

class LiveCliSummerTime : public ::testing::TestWithParam<ChangeNight> {};

TEST_P(LiveCliSummerTime, the_change_night_keeps_every_count) {
    const ChangeNight n = GetParam();
    // POSIX rule for one hour ahead of UT, with summer time from the last Sunday of March (02:00)
    // to the last Sunday of October (03:00).
    TimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    TempDir live, imported;
    write_station(live);
    write_station(imported);
    // Writes the day before and the change day, 24 hours each, with counts day*100 + hour. For
    // example, hour 2 of 25 October is 2502.
    for (int d : {n.day - 1, n.day})
        write_bytes(live / "src" /
                        (std::to_string(d) + "-" + std::to_string(n.month) + "-" +
                         std::to_string(n.year - 2000) + ".hor"),
                    hor_lines(0, 0, 0, 24, d * 100));
    // The live run starts from the change day's file and spans the night of the change, from 23:30
    // to 05:30 local.
    const auto run = run_cli({"live", "msd",
                              (live / "src" /
                               (std::to_string(n.day) + "-" + std::to_string(n.month) + "-" +
                                std::to_string(n.year - 2000) + ".hor"))
                                  .string(),
                              "--workdir", live.path().string(), "--simulate", n.from, n.to});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // The import reads the whole source folder for the month and is the reference for the live
    // run's monthly file.
    const auto import = run_cli({"import", "msd", (live / "src").string(), "--month", n.month_arg,
                                 "--workdir", imported.path().string()});
    ASSERT_EQ(import.exit_code, 0) << import.err;
    EXPECT_EQ(read_month(live / "vesk" / n.month_file),
              read_month(imported / "vesk" / n.month_file));
}

INSTANTIATE_TEST_SUITE_P(
    Nights, LiveCliSummerTime,
    ::testing::Values(ChangeNight{"october_hour_repeats", 25, 10, 2026, "2026-10-24T23:30",
                                  "2026-10-25T05:30", "2026-10", "Dupont_102026vesk.TXT"},
                      ChangeNight{"march_hour_skipped", 28, 3, 2027, "2027-03-27T23:30",
                                  "2027-03-28T05:30", "2027-03", "Dupont_032027vesk.TXT"}),
    [](const auto& info) { return std::string(info.param.name); });

void PrintTo(const ChangeNight& n, std::ostream* os) { *os << n.name; }

// Describes one start that must be refused: whether the station is written first, the arguments,
// and the text the error must contain.
struct RefusedStart {
    const char* name;
    bool complete_station;
    std::vector<std::string> args;  // after "live"; WORK and SRC are replaced
    const char* error;              // part of the one stderr line
};

void PrintTo(const RefusedStart& c, std::ostream* os) { *os << c.name; }

class LiveCliRefused : public ::testing::TestWithParam<RefusedStart> {};

TEST_P(LiveCliRefused, a_start_that_cannot_complete_writes_nothing_and_exits_1) {
    const RefusedStart c = GetParam();
    TempDir dir;
    // Only the incomplete_station case skips writing the station files.
    if (c.complete_station) write_station(dir);
    // A valid three-hour spectrumlab file is present in every case, so only the case's own
    // arguments or station decide the refusal.
    write_bytes(dir / "src" / "VESK-202612.dat", testing::spectrum_lab_lines(2026, 12, 31, 3, 1));
    std::vector<std::string> args = {"live"};
    // `a` is a copy, so the "SRC" prefix and the "WORK" placeholder can be replaced without
    // touching the case.
    for (std::string a : c.args) {
        if (a.rfind("SRC", 0) == 0) a = (dir / "src").string() + a.substr(3);
        if (a == "WORK") a = dir.path().string();
        args.push_back(a);
    }
    const auto run = run_cli(args);
    // The exit code must be exactly 1, and stderr must be exactly one line containing the expected
    // text.
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // None of the output folders may hold anything: each must be absent or empty. The `error_code`
    // overloads report failures through `ec` instead of throwing.
    for (const char* sub : {"data", "img", "vesk"}) {
        std::error_code ec;
        EXPECT_TRUE(!std::filesystem::exists(dir / sub, ec) ||
                    std::filesystem::is_empty(dir / sub, ec))
            << sub;
    }
}

// A one-hour simulated range on 31 December, used by the incomplete_station case.
const std::vector<std::string> kSim = {"--simulate", "2026-12-31T20:00", "2026-12-31T21:00"};

// The expected texts are: the missing OBSERVER.INI, the unknown source name, the missing file's
// name, the required time format (the bad time has a space instead of T), and manalyzer given a
// folder instead of a file.
INSTANTIATE_TEST_SUITE_P(
    Cases, LiveCliRefused,
    ::testing::Values(RefusedStart{"incomplete_station",
                                   false,
                                   {"spectrumlab", "SRC/VESK-202612.dat", "--workdir", "WORK",
                                    kSim[0], kSim[1], kSim[2]},
                                   "OBSERVER.INI"},
                      RefusedStart{"unknown_source",
                                   true,
                                   {"radio", "SRC/VESK-202612.dat", "--workdir", "WORK"},
                                   "unknown live source"},
                      RefusedStart{"missing_file",
                                   true,
                                   {"spectrumlab", "SRC/nothing.dat", "--workdir", "WORK"},
                                   "nothing.dat"},
                      RefusedStart{"bad_simulated_time",
                                   true,
                                   {"spectrumlab", "SRC/VESK-202612.dat", "--workdir", "WORK",
                                    "--simulate", "2026-12-31 20:00", "2026-12-31T21:00"},
                                   "YYYY-MM-DDThh:mm"},
                      RefusedStart{"unreadable_manalyzer_file",
                                   true,
                                   {"manalyzer", "SRC", "--workdir", "WORK"},
                                   "not an existing file"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace skyquilt::testing
