// Live mode when the world around it fails for a while: a full disk, a month folder that
// cannot be written, the detection program's folder unplugged, and clock jumps. Each fault is
// reported once, no file is lost or cut short, and live mode catches up once the fault ends.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/data/monthly_file.hpp"
#include "support/station.hpp"
#include "support/temp_dir.hpp"
#include "system/survive/live_life.hpp"

namespace skyquilt::testing {
namespace {

namespace fs = std::filesystem;

// Meteor MSD Soft's hour files of 30 and 31 December 2026 and 1 January 2027.
void write_msd_days(const fs::path& src) {
    for (const auto& [day, month, year] : {std::tuple{30, 12, 2026}, {31, 12, 2026}, {1, 1, 2027}})
        write_msd_day(src, year, month, day, [day = day](int h) { return day * 3 + h; });
}

const char* const kMonthFiles[] = {"Dupont_122026vesk.TXT", "Dupont_012027vesk.TXT"};

data::MonthMatrix counts_of(const fs::path& file) {
    data::MonthMatrix m;
    m.clear();
    data::read_monthly_file(file, m);
    return m;
}

// The messages of a run but the notes of files saved and the silence warning (a clock set a
// day forward finds no data for that day).
std::vector<std::string> problems(const std::string& out) {
    std::vector<std::string> found;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.find(" message ") != std::string::npos &&
            line.find(" message Saved ") == std::string::npos &&
            line.find(" message No new data ") == std::string::npos)
            found.push_back(line);
    return found;
}

struct Station {
    TempDir dir;
    fs::path work = dir / "work";
    fs::path start_file = work / "src" / "31-12-26.hor";
    Station() {
        write_complete_station(work);
        write_msd_days(work / "src");
    }
    std::vector<std::string> args(const char* from, const char* to) const {
        return live_args("msd", start_file, work, from, to);
    }
};

// The months' files of a run that met no fault, over the same span.
std::vector<data::MonthMatrix> faultless(const char* from, const char* to) {
    Station s;
    const Life run = live_life(s.args(from, to), {});
    if (run.exit_code != 0) throw std::runtime_error(run.err);
    std::vector<data::MonthMatrix> months;
    for (const char* name : kMonthFiles) months.push_back(counts_of(s.work / "vesk" / name));
    return months;
}

struct Fault {
    const char* name;
    std::function<void(LiveProcess&, const fs::path& work)> begin;
    std::function<void(LiveProcess&, const fs::path& work)> end;
    const char* message;  // part of the message that reports it
    // The files that fail, each reported once: a full disk refuses the monthly count file,
    // the chart's PNG, its JPEG and the live status file alike.
    std::size_t reports = 1;
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

void set_file_size_limit(pid_t pid, rlim_t bytes) {
    const rlimit limit{bytes, RLIM_INFINITY};  // the soft limit only: it can be raised again
    if (::prlimit(pid, RLIMIT_FSIZE, &limit, nullptr) != 0)
        throw std::runtime_error("prlimit failed");
}

// The folder replaced by a plain file: nothing can be written in it, by root either.
void block_folder(const fs::path& folder) {
    fs::rename(folder, folder.string() + ".away");
    write_bytes(folder, "not a folder");
}

void unblock_folder(const fs::path& folder) {
    fs::remove(folder);
    fs::rename(folder.string() + ".away", folder);
}

const Fault kFaults[] = {
    {"month_folder_refused", [](LiveProcess&, const fs::path& w) { block_folder(w / "vesk"); },
     [](LiveProcess&, const fs::path& w) { unblock_folder(w / "vesk"); }, "vesk"},
    {"source_folder_unplugged",
     [](LiveProcess&, const fs::path& w) { fs::rename(w / "src", w / "src.unplugged"); },
     [](LiveProcess&, const fs::path& w) { fs::rename(w / "src.unplugged", w / "src"); }, "src"},
    {"disk_full", [](LiveProcess& p, const fs::path&) { set_file_size_limit(p.pid(), 200); },
     [](LiveProcess& p, const fs::path&) { set_file_size_limit(p.pid(), RLIM_INFINITY); },
     // The month's counts do not change during the fault: the first file refused is the
     // first the run writes, whichever it is.
     "File too large", 4},
};

class LiveFault : public ::testing::TestWithParam<Fault> {};

// The fault begins after the start and lasts five refreshes; the run goes on into January.
TEST_P(LiveFault, is_reported_once_loses_nothing_and_live_mode_catches_up) {
    const Fault& f = GetParam();
    ::setenv("TZ", "UTC0", 1);
    const char* from = "2026-12-31T12:00";
    const char* to = "2027-01-01T06:00";
    const auto expected = faultless(from, to);

    Station s;
    LiveProcess run(s.args(from, to));
    ASSERT_TRUE(run.hold_when([](const std::string& out) {
        // The start is over: the first ticks have run.
        return last_event_minute(out).value_or(0) > minutes_of("2026-12-31T12:00");
    })) << run.err();
    f.begin(run, s.work);
    run.go_on();
    const auto fault_began = minutes_of("2026-12-31T12:00");
    ASSERT_TRUE(run.hold_when([&](const std::string& out) {
        return last_event_minute(out).value_or(0) >= fault_began + 5 * 60;
    })) << run.out()
        << run.err();
    const std::string during = run.out();
    // Nothing was lost or cut short while the fault lasted.
    if (fs::is_directory(s.work / "vesk")) {
        EXPECT_EQ(counts_of(s.work / "vesk" / kMonthFiles[0]).at(30, 0), 90) << during;
    } else {
        EXPECT_EQ(counts_of(s.work / "vesk.away" / kMonthFiles[0]).at(30, 0), 90) << during;
    }
    f.end(run, s.work);
    ASSERT_EQ(run.finish(), 0) << run.err();
    const std::string out = run.out();

    const auto messages = problems(out);
    ASSERT_LE(messages.size(), f.reports) << out;
    ASSERT_FALSE(messages.empty()) << out;
    EXPECT_NE(messages[0].find(f.message), std::string::npos) << messages[0];
    for (std::size_t i = 0; i < std::size(kMonthFiles); ++i) {
        SCOPED_TRACE(kMonthFiles[i]);
        EXPECT_EQ(counts_of(s.work / "vesk" / kMonthFiles[i]), expected[i]) << out;
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, LiveFault, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

struct Jump {
    const char* name;
    std::vector<std::string> jumps;  // AT BY pairs for --simulate-jump
};

void PrintTo(const Jump& j, std::ostream* os) { *os << j.name; }

class LiveClockJump : public ::testing::TestWithParam<Jump> {};

// Whatever the jump, no month's file loses a count: once the clock has passed the month end
// for good, both months hold what a run without a jump gives.
TEST_P(LiveClockJump, empties_no_month) {
    const Jump& j = GetParam();
    ::setenv("TZ", "UTC0", 1);
    const char* from = "2026-12-31T21:00";
    const char* to = "2027-01-01T04:00";
    const auto expected = faultless(from, "2027-01-01T06:00");
    Station s;
    std::vector<std::string> args = s.args(from, to);
    for (std::size_t i = 0; i < j.jumps.size(); i += 2)
        args.insert(args.end(), {"--simulate-jump", j.jumps[i], j.jumps[i + 1]});
    const Life run = live_life(args, {});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(problems(run.out).empty()) << run.out;
    for (std::size_t i = 0; i < std::size(kMonthFiles); ++i) {
        SCOPED_TRACE(kMonthFiles[i]);
        EXPECT_EQ(counts_of(s.work / "vesk" / kMonthFiles[i]), expected[i]) << run.out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Jumps, LiveClockJump,
    ::testing::Values(Jump{"back_an_hour", {"2026-12-31T22:30", "-60"}},
                      Jump{"back_an_hour_into_the_ended_month", {"2027-01-01T00:30", "-60"}},
                      Jump{"forward_a_day_and_back",
                           {"2026-12-31T21:30", "1440", "2026-12-31T23:30", "-1440"}},
                      Jump{"forward_a_day", {"2026-12-31T23:30", "1440"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace skyquilt::testing
