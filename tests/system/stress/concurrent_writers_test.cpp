// Two programs updating one working folder at once lose nothing.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "cli/run_cli.hpp"
#include "core/files/line_file.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::testing {
namespace {

// Meteor v 8 imports of two days of one month, run together again and again: each read,
// change and write of the monthly count file must see the other's day.
TEST(ConcurrentWriters, two_meteorv8_imports_of_one_month_keep_both_days) {
    constexpr int kTries = 12;
    TempDir dir;
    const std::string wd = dir.path().string();
    for (int day = 1; day <= 2 * kTries; ++day) {
        char name[32];
        std::snprintf(name, sizeof name, "%02d122026.sta", day);
        write_bytes(dir / name, "Hour;Count\r\n00;" + std::to_string(day) + "\r\n");
    }
    const auto import_day = [&](int day, CliRun& run) {
        char date[16], name[32];
        std::snprintf(date, sizeof date, "2026-12-%02d", day);
        std::snprintf(name, sizeof name, "%02d122026.sta", day);
        run =
            run_cli({"import", "meteorv8", (dir / name).string(), "--day", date, "--workdir", wd});
    };
    for (int t = 0; t < kTries; ++t) {
        CliRun a, b;
        std::thread first(import_day, 2 * t + 1, std::ref(a));
        std::thread second(import_day, 2 * t + 2, std::ref(b));
        first.join();
        second.join();
        ASSERT_EQ(a.exit_code, 0) << a.err;
        ASSERT_EQ(b.exit_code, 0) << b.err;
    }
    const CliRun show = run_cli({"show", (dir / "vesk" / "NAME_122026vesk.TXT").string()});
    ASSERT_EQ(show.exit_code, 0) << show.err;
    const auto rows = text::split_lines(show.out);
    ASSERT_EQ(rows.size(), 31u);
    for (int day = 1; day <= 2 * kTries; ++day)
        EXPECT_EQ(rows[day - 1].substr(0, rows[day - 1].find(' ')), std::to_string(day))
            << "day " << day << " was lost";
}

}  // namespace
}  // namespace skyquilt::testing
