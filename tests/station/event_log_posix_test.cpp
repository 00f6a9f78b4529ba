// The event log against a station folder someone has tampered with: a named pipe in the
// month's place neither hangs the reader (status, the page) nor the writer (live mode), and a
// link there never carries the lines out of the station.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "core/station/event_log.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::app {
namespace {

using skyquilt::testing::read_bytes;
using skyquilt::testing::TempDir;
using skyquilt::testing::write_bytes;

TEST(EventLogTampered, a_named_pipe_for_a_month_hangs_nothing_and_is_told_once) {
    TempDir dir;
    write_bytes(dir / "events/events-2026-11.log", "2026-11-30 23:00:00 write a\r\n");
    const auto pipe = dir / "events/events-2026-12.log";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);

    auto reading = std::async(std::launch::async, [&] {
        return latest_events(dir.path(), {2026, 12}, 10);
    });
    if (reading.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
        // Let the hung reader go (a writer that closes at once), so the test ends.
        const int writer = ::open(pipe.c_str(), O_WRONLY);
        ::close(writer);
        FAIL() << "reading the event log waited on a named pipe";
    }
    EXPECT_EQ(reading.get(), std::vector<std::string>{"2026-11-30 23:00:00 write a"});

    std::vector<std::string> problems;
    EventLogWriter log([&] { return dir.path(); },
                       [&](const std::string& p) { problems.push_back(p); });
    log.append("2026-12-01 01:00:00 write b");
    log.append("2026-12-01 02:00:00 write c");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("named pipe"), std::string::npos) << problems[0];
}

TEST(EventLogTampered, a_link_for_a_month_is_replaced_and_its_target_untouched) {
    TempDir dir;
    const auto target = dir / "elsewhere/set-uid-program";
    write_bytes(target, "#!/bin/sh\n");
    ASSERT_EQ(::chmod(target.c_str(), 04755), 0);
    std::filesystem::create_directories(dir / "events");
    std::filesystem::create_symlink(target, dir / "events/events-2026-12.log");

    // Until live mode writes, the link's target is never shown as the month's events.
    EXPECT_TRUE(latest_events(dir.path(), {2026, 12}, 10, 0).empty());
    EventLogWriter log([&] { return dir.path(); }, nullptr);
    log.append("2026-12-01 01:00:00 write b");

    EXPECT_EQ(read_bytes(target), "#!/bin/sh\n");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 04755u);
    EXPECT_EQ(latest_events(dir.path(), {2026, 12}, 10, 0),
              std::vector<std::string>{"2026-12-01 01:00:00 write b"});
}

}  // namespace
}  // namespace skyquilt::app
