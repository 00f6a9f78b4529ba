// The event log: lines go to the file of their own month, are read back newest first across a
// month end, only the end of a long file is read, and a folder that refuses the log is told
// once per failing stretch without stopping anything.
#include "core/station/event_log.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace skyquilt::app {
namespace {

using skyquilt::testing::read_bytes;
using skyquilt::testing::TempDir;
using skyquilt::testing::write_bytes;

TEST(EventLog, lines_go_to_their_months_file_and_come_back_newest_first) {
    TempDir dir;
    std::vector<std::string> problems;
    EventLogWriter log([&] { return dir.path(); },
                       [&](const std::string& p) { problems.push_back(p); });
    log.append("2026-11-30 23:00:00 write a");
    log.append("2026-12-01 00:00:00 rollover 11/2026");
    log.append("2026-12-01 01:00:00 write b");
    log.append("no time stamp: not a log line");
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(read_bytes(dir / "events/events-2026-11.log"), "2026-11-30 23:00:00 write a\r\n");
    EXPECT_EQ(read_bytes(dir / "events/events-2026-12.log"),
              "2026-12-01 00:00:00 rollover 11/2026\r\n2026-12-01 01:00:00 write b\r\n");

    const std::vector<std::string> newest_first = {"2026-12-01 01:00:00 write b",
                                                   "2026-12-01 00:00:00 rollover 11/2026",
                                                   "2026-11-30 23:00:00 write a"};
    EXPECT_EQ(latest_events(dir.path(), {2026, 12}, 10), newest_first);
    EXPECT_EQ(latest_events(dir.path(), {2026, 12}, 2),
              std::vector<std::string>(newest_first.begin(), newest_first.begin() + 2));
    // Without looking back, the month before is not read; a month without a file is empty.
    EXPECT_EQ(latest_events(dir.path(), {2026, 12}, 10, 0).size(), 2u);
    EXPECT_TRUE(latest_events(dir.path(), {2027, 3}, 10).empty());
}

TEST(EventLog, a_long_month_is_read_from_its_end_without_a_cut_line) {
    TempDir dir;
    std::string bytes;
    for (int i = 0; i < 20000; ++i)
        bytes += "2026-12-05 10:00:00 write line " + std::to_string(i) + "\r\n";
    write_bytes(dir / "events/events-2026-12.log", bytes);
    const auto lines = latest_events(dir.path(), {2026, 12}, 100000);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "2026-12-05 10:00:00 write line 19999");
    EXPECT_LT(lines.size(), 20000u);
    for (const auto& line : lines)
        EXPECT_EQ(line.rfind("2026-12-05 10:00:00 write line ", 0), 0u) << line;
}

TEST(EventLog, a_refusing_folder_is_reported_once_per_failing_stretch) {
    TempDir dir;
    std::vector<std::string> problems;
    EventLogWriter log([&] { return dir.path(); },
                       [&](const std::string& p) { problems.push_back(p); });
    write_bytes(dir / "events", "a file where the folder should be");
    log.append("2026-12-01 01:00:00 write a");
    log.append("2026-12-01 02:00:00 write b");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("cannot append to the event log"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("events-2026-12.log"), std::string::npos) << problems[0];

    std::filesystem::remove(dir / "events");
    log.append("2026-12-01 03:00:00 write c");
    EXPECT_EQ(read_bytes(dir / "events/events-2026-12.log"), "2026-12-01 03:00:00 write c\r\n");
    std::filesystem::remove_all(dir / "events");
    write_bytes(dir / "events", "again");
    log.append("2026-12-01 04:00:00 write d");
    EXPECT_EQ(problems.size(), 2u);
}

// A failed start stays the station's news until live mode starts or stops again; it is found
// across a month end and not in a log without one.
TEST(EventLog, a_failed_start_is_unanswered_until_the_next_start_or_stop) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;  // oldest first
        std::optional<FailedStart> expected;
    };
    const std::string failed = "2026-12-01 07:02:10 start-failed No live mode to resume in C:\\S";
    const FailedStart found{"2026-12-01 07:02", "No live mode to resume in C:\\S"};
    const std::vector<Case> cases = {
        {"alone", {failed}, found},
        {"after_a_stop", {"2026-11-30 23:00:00 stop", failed}, found},
        {"followed_by_other_events", {failed, "2026-12-01 07:05:00 message hello"}, found},
        {"answered_by_a_start", {failed, "2026-12-01 08:00:00 start msd C:\\x.hor"}, std::nullopt},
        {"answered_by_a_stop", {failed, "2026-12-01 08:00:00 stop"}, std::nullopt},
        {"last_month",
         {"2026-11-30 22:00:00 start-failed why"},
         FailedStart{"2026-11-30 22:00", "why"}},
        {"none", {"2026-12-01 01:00:00 write a"}, std::nullopt},
    };
    for (const Case& c : cases) {
        TempDir dir;
        EventLogWriter log([&] { return dir.path(); }, [](const std::string&) {});
        for (const std::string& line : c.lines) log.append(line);
        const auto got = unanswered_failed_start(dir.path(), {2026, 12});
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.name;
        if (got) {
            EXPECT_EQ(got->minute, c.expected->minute) << c.name;
            EXPECT_EQ(got->reason, c.expected->reason) << c.name;
        }
    }
    TempDir empty;
    EXPECT_FALSE(unanswered_failed_start(empty.path(), {2026, 12}));
}

}  // namespace
}  // namespace skyquilt::app
