// What the station page offers a keeper who is not watching: the feed of the events that
// matter (valid Atom, read back with Python's XML parser, under the page's token rules), the
// year at a glance from the monthly count files (also in headless Chromium at a phone's
// width), and the interference hint, on the page and in `status`, with the count file unchanged.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/background_cli.hpp"
#include "cli/http_client.hpp"
#include "cli/run_cli.hpp"
#include "core/data/month_files.hpp"
#include "core/data/monthly_file.hpp"
#include "core/station/observer.hpp"
#include "support/station.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::testing {
namespace {

constexpr const char* kAt = "2026-12-31T21:20";

int days_in(int month) {
    return month == 2 ? 28 : (month == 4 || month == 6 || month == 9 || month == 11) ? 30 : 31;
}

// Month m of 2026: hour h counts m + h, day 2's first five hours have no data, the hours
// after 31 December 21h have none yet; 15 December 3h holds a carrier's 500.
data::MonthMatrix month_counts(int month) {
    data::MonthMatrix m;
    m.clear();
    for (int d = 1; d <= days_in(month); ++d)
        for (int h = 0; h < data::kHours; ++h) m.at(d, h) = month + h;
    for (int h = 0; h < 5; ++h) m.at(2, h) = data::kNoData;
    if (month == 12) {
        for (int h = 21; h < data::kHours; ++h) m.at(31, h) = data::kNoData;
        m.at(15, 3) = 500;
    }
    return m;
}

long total_of(const data::MonthMatrix& m) {
    long total = 0;
    for (const auto& row : m.cells)
        for (const auto c : row) total += c > 0 ? c : 0;
    return total;
}

const char* const kDecemberLog =
    "2026-12-01 00:00:05 rollover 12/2026\r\n"
    "2026-12-01 00:14:00 upload aborted connection refused\r\n"
    "2026-12-01 00:24:00 upload done Dupont_122026vesk.TXT Dupont_122026.jpg\r\n"
    "2026-12-05 10:00:00 write /s/vesk/Dupont_122026vesk.TXT\r\n"
    "2026-12-10 12:00:00 silence MSD since 2026-12-10 09:00, 3 hours without meteors, 0 without "
    "data\r\n"
    "2026-12-10 15:00:00 data-back MSD\r\n"
    "2026-12-20 08:00:00 upload aborted login <refused> & \"quoted\"\r\n"
    "2026-12-20 08:10:00 upload aborted login <refused> & \"quoted\"\r\n"
    "2026-12-21 07:00:00 start-failed no file for 21-12-26.hor\r\n";

// A station with monthly count files for 2026 but March, and two months of events.
class YearStation : public ::testing::Test {
  protected:
    void SetUp() override {
        write_complete_station(work);
        const app::Observer observer = app::load_observer(work / "OBSERVER.INI");
        for (int month = 1; month <= 12; ++month) {
            if (month == 3) continue;
            const auto file =
                data::month_files(work, observer.name_for_files, {2026, month}).count_file;
            std::filesystem::create_directories(file.parent_path());
            data::write_monthly_file(file, month_counts(month), "DEC", observer);
        }
        write_bytes(work / "events/events-2026-11.log",
                    "2026-11-30 23:00:00 upload aborted connect failed\r\n");
        write_bytes(work / "events/events-2026-12.log", kDecemberLog);
    }
    TempDir dir;
    std::filesystem::path work = dir / "station";
};

// The feed's entry titles as Python's XML parser reads them, after its Atom checks.
std::vector<std::string> feed_titles(const TempDir& dir, const std::string& xml) {
    write_bytes(dir / "feed.atom", xml);
    const auto run = run_program(
        {"/usr/bin/python3", std::string(SKYQUILT_SOURCE_DIR) + "/tests/cli/atom_feed_check.py",
         (dir / "feed.atom").string()},
        60);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err << xml;
    std::vector<std::string> titles;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) titles.push_back(line);
    return titles;
}

TEST_F(YearStation,
       the_feed_is_valid_atom_of_the_events_that_matter_newest_first_behind_the_token) {
    BackgroundCli serve(
        {"serve", "--workdir", work.string(), "--listen", "0.0.0.0:0", "--at", kAt});
    ASSERT_TRUE(serve.wait_for("?token=")) << serve.out() << serve.err();
    const std::string out = serve.out();
    const std::string token = out.substr(out.find("?token=") + 7, 64);
    const int port = serve.port();
    EXPECT_EQ(http_get(port, "/feed.atom").status, 401);
    EXPECT_EQ(http_get(port, "/feed.atom?token=" + std::string(64, '0')).status, 401);
    // A feed reader keeps no cookie: the token in the address is answered as it is.
    const auto feed = http_get(port, "/feed.atom?token=" + token);
    ASSERT_EQ(feed.status, 200) << feed.head;
    EXPECT_EQ(header_of(feed, "Content-Type"), "application/atom+xml; charset=utf-8");
    EXPECT_EQ(feed.body.find(token), std::string::npos) << "the token in the feed";
    const std::vector<std::string> expected = {
        "Live mode did not start: no file for 21-12-26.hor",
        "Uploads failing: login <refused> & \"quoted\"",
        "Data back from MSD",
        "Station silent: no new data from MSD since 2026-12-10 09:00, 3 hours without meteors, 0 "
        "without data",
        "Uploads work again",
        "Month ended: 12/2026 begins",
        "Uploads failing: connect failed",
    };
    EXPECT_EQ(feed_titles(dir, feed.body), expected);
    // The links name the page as the reader asked for it (its Host).
    EXPECT_NE(feed.body.find("<link rel=\"alternate\" href=\"http://station/\"/>"),
              std::string::npos)
        << feed.body;
    // The same request with the cookie the page trades the token for.
    EXPECT_EQ(http_get(port, "/feed.atom", "Cookie: skyquilt_token=" + token + "\r\n").body,
              feed.body);
}

TEST_F(YearStation, a_station_without_events_has_a_valid_empty_feed) {
    std::filesystem::remove_all(work / "events");
    BackgroundCli serve(
        {"serve", "--workdir", work.string(), "--listen", "127.0.0.1:0", "--at", kAt});
    const int port = serve.port();
    ASSERT_GT(port, 0) << serve.err();
    const auto feed = http_get(port, "/feed.atom");
    ASSERT_EQ(feed.status, 200);
    EXPECT_TRUE(feed_titles(dir, feed.body).empty());
}

// The months' totals as the year page shows them, newest first: "-" for March, which has no file.
std::string expected_totals() {
    std::string totals;
    for (int month = 12; month >= 1; --month)
        totals += (totals.empty() ? "" : ",") +
                  (month == 3 ? std::string("-") : std::to_string(total_of(month_counts(month))));
    return totals;
}

TEST_F(YearStation, the_year_shows_twelve_months_from_their_files_each_leading_to_its_page) {
    const auto before = read_bytes(work / "vesk/Dupont_122026vesk.TXT");
    BackgroundCli serve(
        {"serve", "--workdir", work.string(), "--listen", "127.0.0.1:0", "--at", kAt});
    const int port = serve.port();
    ASSERT_GT(port, 0) << serve.err();
    const auto year = http_get(port, "/year");
    ASSERT_EQ(year.status, 200) << year.head;
    std::size_t at = 0;
    std::istringstream totals(expected_totals());
    for (int month = 12; month >= 1; --month) {
        const std::string query =
            "2026-" + std::string(month < 10 ? "0" : "") + std::to_string(month);
        at = year.body.find("<li><a href=\"/?month=" + query + "\">", at);
        ASSERT_NE(at, std::string::npos) << query << "\n" << year.body;
        std::string total;
        std::getline(totals, total, ',');
        const std::size_t end = year.body.find("</li>", at);
        const std::string card = year.body.substr(at, end - at);
        if (month == 3) {
            EXPECT_NE(card.find("No monthly count file"), std::string::npos) << card;
            EXPECT_EQ(http_get(port, "/mini.png?month=" + query).status, 404);
            continue;
        }
        EXPECT_NE(card.find("<dd class=\"total\">" + total + "</dd>"), std::string::npos) << card;
        // Hours gone by without a count: day 2's five, and none after the page's hour.
        const int counted = month == 12 ? 31 * 24 - 5 - 3 : days_in(month) * 24 - 5;
        EXPECT_NE(card.find("<dt>Hours counted</dt><dd>" + std::to_string(counted) +
                            "</dd><dt>Without data</dt><dd>5</dd>"),
                  std::string::npos)
            << card;
        const auto mini = http_get(port, "/mini.png?month=" + query);
        ASSERT_EQ(mini.status, 200);
        EXPECT_EQ(mini.body.rfind("\x89PNG\r\n\x1a\n", 0), 0u);
        // 31 days of 4 pixels across, 24 hours of 3 down, in a frame.
        EXPECT_EQ(mini.body.substr(16, 8), std::string("\0\0\0\x7e\0\0\0\x4a", 8));
    }
    EXPECT_EQ(read_bytes(work / "vesk/Dupont_122026vesk.TXT"), before);

    const auto run = run_program(
        {"/usr/bin/python3", std::string(SKYQUILT_SOURCE_DIR) + "/tests/cli/year_page_browser.py",
         "--url", "http://127.0.0.1:" + std::to_string(port) + "/", "--totals", expected_totals(),
         "--screenshots", SKYQUILT_SCREENSHOT_DIR},
        120);
    if (run.exit_code == 77) GTEST_SKIP() << run.out;
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
}

TEST_F(YearStation, the_carriers_hour_is_flagged_in_status_and_on_the_page_and_the_file_is_kept) {
    const auto before = read_bytes(work / "vesk/Dupont_122026vesk.TXT");
    const auto status = run_cli({"status", "--workdir", work.string(), "--at", kAt});
    ASSERT_EQ(status.exit_code, 0) << status.err;
    const std::string line =
        "Interference?:   day 15 3h: 500 (the days around: 15); a carrier or a storm rather than "
        "meteors? (the count file keeps them)\n";
    EXPECT_NE(status.out.find(line), std::string::npos) << status.out;
    BackgroundCli serve(
        {"serve", "--workdir", work.string(), "--listen", "127.0.0.1:0", "--at", kAt});
    const int port = serve.port();
    ASSERT_GT(port, 0) << serve.err();
    const auto page = http_get(port, "/");
    EXPECT_NE(page.body.find("<td class=\"interference\" title=\"interference?\">500</td>"),
              std::string::npos);
    EXPECT_NE(page.body.find("<dt>Interference?</dt><dd>day 15 3h: 500 (the days around: 15)"),
              std::string::npos);
    // November had none.
    const auto november = http_get(port, "/?month=2026-11");
    EXPECT_EQ(november.body.find("Interference?"), std::string::npos);
    EXPECT_EQ(read_bytes(work / "vesk/Dupont_122026vesk.TXT"), before);
}

}  // namespace
}  // namespace skyquilt::testing
