// COLOR.INI: default file, round trips and the positional reading rules.
#include "core/station/settings.hpp"

#include <gtest/gtest.h>

#include "core/files/line_file.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::app {
namespace {

using Lines = std::vector<std::string>;

// With no COLOR.INI, load_settings writes the 18-line default with CRLF ends and blanks in the
// value lines. It then reads that file back, so the Dsl passed in becomes NoInternet,
// source_chosen is false and the blank JPG line loads as "".
TEST(Settings, first_run_writes_the_default_file_and_loads_no_internet) {
    testing::TempDir dir;
    Settings start;
    start.working_folder = "/w";
    start.source_folder = "/w";
    start.os_name = "Linux";
    start.connection = Connection::Dsl;
    const Settings s = load_settings(dir / "COLOR.INI", start);
    EXPECT_EQ(text::read_lines(dir / "COLOR.INI"),
              (Lines{"[LANGUAGE]", "GB", "[Directory]", "/w", "[Distant Directory]", "/w",
                     "[Distant]", " ", "[INTERNET CONNEX. TYPE]", " ", "[FTP TRANSFER]", " ",
                     "[Client Appli]", " ", "[JPG EVERY DAY]", " ", "[Os]", "Linux"}));
    EXPECT_EQ(s.connection, Connection::NoInternet);
    EXPECT_EQ(s.live_source, " ");
    EXPECT_FALSE(s.source_chosen);
    EXPECT_EQ(s.jpg_every_day, "");
    EXPECT_EQ(testing::read_bytes(dir / "COLOR.INI").substr(0, 12), "[LANGUAGE]\r\n");
}

// Daily transfer adds one line holding the hour after "DAILY", giving 19 lines instead of 18.
TEST(Settings, dsl_daily_at_14h_round_trips_with_the_extra_hour_line) {
    testing::TempDir dir;
    Settings s;
    s.working_folder = "/data/station";
    s.source_folder = "/data/in";
    s.source_chosen = true;
    s.connection = Connection::Dsl;
    s.period = Period::Daily;
    s.daily_hour = 14;
    s.ftp_hour_text = "14h";
    s.live_source = "MSD";
    s.jpg_every_day = "YES";
    s.os_name = "Linux";
    save_settings(dir / "COLOR.INI", s);
    const Lines lines = text::read_lines(dir / "COLOR.INI");
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ((Lines{lines.begin() + 9, lines.begin() + 13}),
              (Lines{"DSL", "[FTP TRANSFER]", "DAILY", "14"}));
    EXPECT_EQ(load_settings(dir / "COLOR.INI", Settings{}), s);
}

TEST(Settings, each_period_round_trips_and_no_internet_writes_no_period) {
    const struct {
        Connection connection;
        Period period;
        const char* line12;
    } cases[] = {
        {Connection::Modem, Period::TenMinutes, "10MN"},
        {Connection::Dsl, Period::Hourly, "HOURLY"},
        {Connection::Dsl, Period::SixHours, "6H"},
        {Connection::Modem, Period::TwelveHours, "12H"},
        {Connection::NoInternet, Period::Daily, "NO INTERNET"},
    };
    for (const auto& c : cases) {
        testing::TempDir dir;
        Settings s;
        s.connection = c.connection;
        s.period = c.period;
        save_settings(dir / "COLOR.INI", s);
        const Lines lines = text::read_lines(dir / "COLOR.INI");
        ASSERT_EQ(lines.size(), 18u) << c.line12;
        EXPECT_EQ(lines[11], c.line12);
        const Settings back = load_settings(dir / "COLOR.INI", Settings{});
        EXPECT_EQ(back.connection, c.connection) << c.line12;
        EXPECT_EQ(back.period, c.period) << c.line12;
    }
}

// LF-only line ends are accepted. " true " and " dsl" match once trimmed and upper-cased. "weekly"
// names no period, so start's SixHours stays. The JPG line comes back as "NO".
TEST(Settings, values_compare_upper_cased_and_trimmed_and_unknown_values_change_nothing) {
    testing::TempDir dir;
    testing::write_bytes(dir / "COLOR.INI",
                         "[LANGUAGE]\nFR\n[Directory]\n/x\n[Distant Directory]\n/y\n[Distant]\n"
                         " true \n[INTERNET CONNEX. TYPE]\n dsl\n[FTP TRANSFER]\nweekly\n"
                         "[Client Appli]\nHROFFT\n[JPG EVERY DAY]\nno\n[Os]\nLinux\n");
    Settings start;
    start.period = Period::SixHours;
    start.jpg_every_day = "NO";
    const Settings s = load_settings(dir / "COLOR.INI", start);
    EXPECT_EQ(s.language, "FR");
    EXPECT_EQ(s.working_folder, "/x");
    EXPECT_EQ(s.source_folder, "/y");
    EXPECT_TRUE(s.source_chosen);
    EXPECT_EQ(s.connection, Connection::Dsl);
    EXPECT_EQ(s.period, Period::SixHours);
    EXPECT_EQ(s.live_source, "HROFFT");
    EXPECT_EQ(s.jpg_every_day, "NO");
    EXPECT_EQ(s.os_name, "Linux");
}

// Missing lines leave start's folder and live source as they were. The empty period line turns the
// connection into NoInternet whatever start held.
TEST(Settings, a_short_or_empty_file_reads_as_empty_lines) {
    for (const char* bytes : {"", "[LANGUAGE]\r\nGB", "\x01\x02\xff\xfe garbage"}) {
        testing::TempDir dir;
        testing::write_bytes(dir / "COLOR.INI", bytes);
        Settings start;
        start.working_folder = "/keep";
        start.connection = Connection::Modem;
        start.live_source = "MSD";
        const Settings s = load_settings(dir / "COLOR.INI", start);
        EXPECT_EQ(s.working_folder, "/keep");
        EXPECT_EQ(s.connection, Connection::NoInternet) << "an empty period means no internet";
        EXPECT_EQ(s.live_source, "MSD");
    }
}

}  // namespace
}  // namespace skyquilt::app
