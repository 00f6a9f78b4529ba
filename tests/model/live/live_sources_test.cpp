// Live mode of the text sources on a fake clock: starts, ticks, hourly refreshes, the upload
// trigger, month ends and the failures a station meets.
#include <algorithm>
#include <fstream>

#include "core/chart/export.hpp"
#include "core/data/monthly_file.hpp"
#include "core/platform/file_stamp.hpp"
#include "model/live_source_kind.hpp"
#include "model/model_fixture.hpp"
#include "model/scheduler.hpp"

namespace skyquilt::model::testing {
namespace {

class LiveTest : public ModelTest {
  protected:
    std::filesystem::path src() const { return dir.path() / "src"; }

    // A Meteor MSD Soft daily file: hour h holds `base + h`, for `hours` hours.
    void write_hor(int day, int month, int year2, int hours, int base) {
        std::vector<std::string> lines;
        for (int h = 0; h < hours; ++h) lines.push_back("x | " + std::to_string(base + h));
        write_lines("src/" + std::to_string(day) + "-" + std::to_string(month) + "-" +
                        std::to_string(year2) + ".hor",
                    lines);
    }
    // A Spectrum Lab or MAnalyzer line file: "YYYYMMDDhh,count" lines.
    void write_dated(const std::string& name, const std::vector<std::string>& lines) {
        write_lines("src/" + name, lines);
    }

    // Starts at the fake clock's time: the dialog answered with `chosen`.
    void start_source(void (LiveSources::*op)(), const std::filesystem::path& chosen) {
        (model->live.*op)();
        model->answer_open_file(chosen);
    }

    data::MonthMatrix month_file(const std::string& mmyyyy) const {
        data::MonthMatrix m;
        m.clear();
        data::read_monthly_file(dir.path() / "vesk" / ("Dupont_" + mmyyyy + "vesk.TXT"), m);
        return m;
    }
    bool month_file_exists(const std::string& mmyyyy) const {
        return std::filesystem::exists(dir.path() / "vesk" / ("Dupont_" + mmyyyy + "vesk.TXT"));
    }
    // Every live source's timer, from the table of live sources: a source added there is
    // counted here too.
    int live_timers_running() const {
        int running = 0;
        for (const LiveSourceKind& kind : live_source_kinds())
            running += (win().timers.*(kind.timer)).enabled;
        return running;
    }
};

TEST_F(LiveTest, msd_start_asks_for_the_months_files_then_imports_writes_and_runs) {
    clock.time = at(2026, 7, 14, 15, 30);
    start_complete();
    write_hor(14, 7, 26, 15, 10);
    model->live.MSD1Click();
    ASSERT_EQ(ui.requests.size(), 1u);
    EXPECT_EQ(ui.requests[0].filter_text, ".hor files (*-7-26.hor)");
    EXPECT_EQ(ui.requests[0].filter_pattern, "*-7-26.hor");
    model->answer_open_file(src() / "14-7-26.hor");

    EXPECT_TRUE(win().timers.Timer_update_msd.enabled);
    EXPECT_EQ(live_timers_running(), 1);
    EXPECT_FALSE(win().menu.Live1.present);
    EXPECT_FALSE(win().menu.OpenVESKFile1.present);
    EXPECT_TRUE(win().menu.esp.present);
    EXPECT_EQ(win().menu.LiveMode.text, "Live mode Meteor MSD Soft is Running !");
    EXPECT_EQ(win().page, Page::skyquilt);
    EXPECT_EQ(prog().settings.live_source, "MSD");
    EXPECT_EQ(prog().settings.source_folder, src().string());
    EXPECT_EQ(win().observer.Edit1.text, "MSD");
    EXPECT_EQ(month_file("072026").at(14, 3), 13);
    EXPECT_EQ(month_file("072026").at(14, 15), -1);
    EXPECT_EQ(prog().matrix.at(14, 14), 24);
}

TEST_F(LiveTest, a_cancelled_dialog_leaves_the_running_source_alone) {
    clock.time = at(2026, 7, 14, 15, 30);
    start_complete();
    write_lines("src/14072026.sta", {"15;3"});
    start_source(&LiveSources::Meteorv801Click, src() / "14072026.sta");
    ASSERT_TRUE(win().timers.Timer_update_meteorv8.enabled);
    EXPECT_TRUE(win().menu.Live1.present);  // Meteor v 8 keeps the menus

    model->live.MSD1Click();
    model->answer_open_file(std::nullopt);
    EXPECT_TRUE(win().timers.Timer_update_meteorv8.enabled);
    EXPECT_EQ(prog().settings.live_source, "Meteor v 8");
    EXPECT_EQ(win().page, Page::skyquilt);

    // Starting another source stops Meteor v 8: one live timer at a time.
    write_hor(14, 7, 26, 2, 1);
    start_source(&LiveSources::MSD1Click, src() / "14-7-26.hor");
    EXPECT_FALSE(win().timers.Timer_update_meteorv8.enabled);
    EXPECT_EQ(live_timers_running(), 1);
}

// A live start names its source beside the lamp and its month's file under it at once, not
// when the chart page is shown again; after an opened VESK file too.
TEST_F(LiveTest, a_start_names_its_source_and_file_beside_the_lamp_at_once) {
    clock.time = at(2026, 7, 14, 15, 30);
    start_complete();
    write_lines("vesk/Dupont_062026vesk.TXT", {});
    model->vesk.OpenVESKFile1Click();
    model->answer_open_file(path("vesk/Dupont_062026vesk.TXT"));
    model->chart.skyquiltShow();
    ASSERT_EQ(win().chart.Label20.text, "Live VESK FILE");
    write_dated("VESK-202607.dat", {"2026071413,5", "2026071414,6"});
    start_source(&LiveSources::SpectrumLab1Click, src() / "VESK-202607.dat");
    EXPECT_EQ(win().chart.Label20.text, "Live Spectrum Lab");
    EXPECT_EQ(win().chart.veskname.text, "Dupont_072026vesk.TXT");
}

// A start that fails on the station's own folder says why, and nothing more: the source was
// chosen, so the chart page does not ask for one.
TEST_F(LiveTest, a_start_that_fails_on_the_count_folder_says_only_why) {
    clock.time = at(2026, 7, 14, 15, 30);
    start_complete();
    std::filesystem::remove_all(path("vesk"));
    write_lines("vesk", {"not a folder"});
    write_dated("VESK-202607.dat", {"2026071413,5"});
    ui.messages.clear();
    start_source(&LiveSources::SpectrumLab1Click, src() / "VESK-202607.dat");
    EXPECT_EQ(ui.count("Please select Live processing or VESK file !"), 0u)
        << ::testing::PrintToString(ui.texts());
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.front().kind, MessageKind::Error) << ui.messages.front().text;
    // The next showing of the page, the source not running, asks again.
    model->chart.skyquiltShow();
    EXPECT_EQ(ui.count("Please select Live processing or VESK file !"), 1u);
}

TEST_F(LiveTest, the_refresh_runs_once_an_hour_and_a_start_is_no_month_change) {
    clock.time = at(2026, 7, 14, 15, 30);
    start_complete();
    write_hor(14, 7, 26, 15, 10);
    start_source(&LiveSources::MSD1Click, src() / "14-7-26.hor");
    const auto writes_after_start = ui.count_events("write");

    write_hor(14, 7, 26, 16, 10);  // the detection program adds hour 15
    run_until(at(2026, 7, 14, 16, 0, 5));
    EXPECT_EQ(month_file("072026").at(14, 15), 25);
    EXPECT_EQ(ui.count_events("write"), writes_after_start + 1);
    // The start set the month in process: a rollover event means a month changed.
    EXPECT_EQ(ui.count_events("rollover"), 0u);
    EXPECT_TRUE(win().timers.Timer_update_msd.enabled);

    run_until(at(2026, 7, 14, 16, 59, 59));
    EXPECT_EQ(ui.count_events("write"), writes_after_start + 1);
    run_until(at(2026, 7, 14, 17, 0, 1));
    EXPECT_EQ(ui.count_events("write"), writes_after_start + 2);
    EXPECT_EQ(ui.count_events("rollover"), 0u);
}

// A refresh that brings nothing new leaves the month's file as it is (not even rewritten with
// the same bytes, and the log says so), and the hour's refresh draws the chart once: the
// reload at hh:00 gives way.
TEST_F(LiveTest, a_refresh_writes_only_what_changed_and_draws_once) {
    clock.time = at(2026, 7, 14, 15, 30);
    start_complete();
    write_hor(14, 7, 26, 16, 10);
    start_source(&LiveSources::MSD1Click, src() / "14-7-26.hor");
    run_until(at(2026, 7, 14, 16, 0, 5));
    const auto file = dir.path() / "vesk" / "Dupont_072026vesk.TXT";
    const auto written = std::filesystem::last_write_time(file);
    const std::string unchanged = "write " + file.string() + " (unchanged)";
    const auto writes = ui.count_events("write");
    const auto unchanged_before = ui.count_events(unchanged);
    const auto loads = ui.count_events("load");
    run_until(at(2026, 7, 14, 17, 0, 5));
    EXPECT_EQ(ui.count_events("write"), writes + 1);
    EXPECT_EQ(ui.count_events(unchanged), unchanged_before + 1);
    EXPECT_EQ(std::filesystem::last_write_time(file), written);
    // Neither the refresh nor the ten-minute reload of 17:00 read the file back.
    EXPECT_EQ(ui.count_events("load"), loads + 5);  // 16:10 .. 16:50
    EXPECT_EQ(month_file("072026").at(14, 15), 25);
}

// A month that does not change: the ten-minute reloads and the hour's refresh neither draw
// the chart again nor write its JPEG or PNG, and the log says "Saved" only once the month
// changed.
TEST_F(LiveTest, a_month_that_did_not_change_is_neither_drawn_nor_written_again) {
    clock.time = at(2026, 7, 14, 15, 30);
    start_complete();
    write_dated("VESK-202607.dat", {"2026071414,12"});
    start_source(&LiveSources::SpectrumLab1Click, src() / "VESK-202607.dat");
    run_until(at(2026, 7, 14, 15, 40, 5));
    const auto jpeg = dir.path() / "img" / chart::monthly_jpeg_name("Dupont", "07", "2026");
    const auto png = dir.path() / "img" / "Dupont_072026.png";
    const auto jpeg_stamp = app::file_stamp(jpeg);
    const auto png_stamp = app::file_stamp(png);
    ASSERT_TRUE(jpeg_stamp && png_stamp);
    const auto revision = model->chart.revision();
    const auto saved_notes = [&] {
        return std::count_if(ui.messages.begin(), ui.messages.end(),
                             [](const Message& m) { return m.text.starts_with("Saved"); });
    };
    const auto saved = saved_notes();

    run_until(at(2026, 7, 14, 16, 50, 5));  // six reloads and a refresh that brings nothing
    EXPECT_EQ(model->chart.revision(), revision);
    EXPECT_EQ(app::file_stamp(jpeg), jpeg_stamp);
    EXPECT_EQ(app::file_stamp(png), png_stamp);
    EXPECT_EQ(saved_notes(), saved);

    write_dated("VESK-202607.dat", {"2026071414,12", "2026071416,7"});
    run_until(at(2026, 7, 14, 17, 0, 5));
    EXPECT_GT(model->chart.revision(), revision);
    EXPECT_NE(app::file_stamp(jpeg), jpeg_stamp);
    EXPECT_NE(app::file_stamp(png), png_stamp);
    EXPECT_EQ(saved_notes(), saved + 1);
    // Every file written is named, the upload image redrawn with the chart too.
    EXPECT_EQ(ui.messages.back().text,
              "Saved vesk/Dupont_072026vesk.TXT and img/Dupont_072026.png; saved "
              "img/Dupont_072026.jpg too");
    EXPECT_EQ(skyquilt::testing::read_bytes(png), chart::encode_png(model->chart.colorimg()));
    EXPECT_EQ(skyquilt::testing::read_bytes(jpeg), chart::encode_jpeg(model->chart.ftp_img()));
}

TEST_F(LiveTest, the_ten_minute_reload_runs_once_unless_the_file_changes) {
    clock.time = at(2026, 7, 14, 15, 8);
    start_complete();
    write_hor(14, 7, 26, 15, 10);
    start_source(&LiveSources::MSD1Click, src() / "14-7-26.hor");
    const auto loads = ui.count_events("load");
    run_until(at(2026, 7, 14, 15, 10, 30));
    EXPECT_EQ(ui.count_events("load"), loads + 1);
    // Another program rewrites the month's file during the minute: it is shown.
    data::MonthMatrix m = month_file("072026");
    m.at(14, 15) = 999;
    app::Observer o = prog().observer;
    data::write_monthly_file(dir.path() / "vesk" / "Dupont_072026vesk.TXT", m, "jul", o);
    run_until(at(2026, 7, 14, 15, 10, 59));
    EXPECT_EQ(ui.count_events("load"), loads + 2);
    EXPECT_EQ(prog().matrix.at(14, 15), 999);
    run_until(at(2026, 7, 14, 15, 19, 59));
    EXPECT_EQ(ui.count_events("load"), loads + 2);
}

struct UploadCase {
    const char* name;
    bool connection;
    int from_minute;
    int to_minute;  // the clock jumps here from from_minute
    bool armed;
};

class LiveUploadTest : public LiveTest, public ::testing::WithParamInterface<UploadCase> {};

TEST_P(LiveUploadTest, the_upload_is_armed_on_the_minute_just_ended) {
    const UploadCase c = GetParam();
    clock.time = at(2026, 7, 14, 15, c.from_minute, 30);
    start_complete();
    if (c.connection) model->internet.ftp_dslClick();
    write_hor(14, 7, 26, 3, 1);
    start_source(&LiveSources::MSD1Click, src() / "14-7-26.hor");
    model->timer_fired("Timer_update_msd");  // remembers from_minute
    clock.time = at(2026, 7, 14, 15, c.to_minute, 1);
    model->timer_fired("Timer_update_msd");
    EXPECT_EQ(win().timers.Timer_transfer.enabled, c.armed);
    // Arming is no event: the station's log says an upload when its period makes it due.
    EXPECT_EQ(ui.count_events("upload"), 0u);
    EXPECT_EQ(win().internet.ftp_live_bar.position, c.to_minute);
}

INSTANTIATE_TEST_SUITE_P(Cases, LiveUploadTest,
                         ::testing::Values(UploadCase{"minute_4_ended", true, 4, 5, true},
                                           UploadCase{"minute_54_ended", true, 54, 55, true},
                                           UploadCase{"clock_jumped_over_4", true, 3, 5, false},
                                           UploadCase{"minute_5_ended", true, 5, 6, false},
                                           UploadCase{"no_internet_connection", false, 4, 5,
                                                      false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LiveTest, msd_month_end_keeps_the_last_hour_and_starts_the_new_month) {
    clock.time = at(2026, 7, 31, 22, 30);
    start_complete();
    write_hor(31, 7, 26, 23, 100);
    start_source(&LiveSources::MSD1Click, src() / "31-7-26.hor");
    run_until(at(2026, 7, 31, 23, 50));
    write_hor(31, 7, 26, 24, 100);  // hour 23 logged after the 23:00 refresh
    write_hor(1, 8, 26, 1, 7);
    run_until(at(2026, 8, 1, 0, 20));

    EXPECT_EQ(month_file("072026").at(31, 23), 123);
    EXPECT_EQ(month_file("072026").at(31, 22), 122);
    EXPECT_EQ(month_file("082026").at(1, 0), 7);
    EXPECT_EQ(month_file("082026").at(31, 22), -1);  // nothing of July in August
    EXPECT_EQ(ui.count_events("rollover 08/2026"), 1u);
    EXPECT_TRUE(win().timers.Timer_update_msd.enabled);
    EXPECT_EQ(win().vesk_data.ComboBox3.text, "08");
    EXPECT_EQ(prog().matrix.at(1, 0), 7);
    EXPECT_EQ(prog().matrix.at(31, 22), -1);
}

// The ended month is read again at the new month's first refreshes: a day file gone by then
// (moved away, a folder unplugged) must not take back the counts already written.
TEST_F(LiveTest, reading_the_ended_month_again_never_erases_its_counts) {
    clock.time = at(2026, 7, 31, 22, 30);
    start_complete();
    write_hor(31, 7, 26, 23, 100);
    start_source(&LiveSources::MSD1Click, src() / "31-7-26.hor");
    run_until(at(2026, 7, 31, 23, 50));
    std::filesystem::remove(src() / "31-7-26.hor");
    write_hor(1, 8, 26, 2, 7);
    run_until(at(2026, 8, 1, 1, 30));
    EXPECT_EQ(month_file("072026").at(31, 22), 122);
    EXPECT_EQ(month_file("072026").at(31, 0), 100);
    EXPECT_EQ(month_file("082026").at(1, 1), 8);
}

TEST_F(LiveTest, meteorv8_keeps_running_and_each_day_gets_its_last_hour) {
    clock.time = at(2026, 7, 31, 22, 30);
    start_complete();
    write_lines("src/31072026.sta", {"21;5", "22;6"});
    start_source(&LiveSources::Meteorv801Click, src() / "31072026.sta");
    run_until(at(2026, 7, 31, 23, 30));
    write_lines("src/31072026.sta", {"21;5", "22;6", "23;9"});
    write_lines("src/01082026.sta", {"00;4"});
    run_until(at(2026, 8, 1, 1, 30));

    EXPECT_TRUE(win().timers.Timer_update_meteorv8.enabled);
    EXPECT_EQ(month_file("072026").at(31, 23), 9);
    EXPECT_EQ(month_file("072026").at(31, 21), 5);
    EXPECT_EQ(month_file("082026").at(1, 0), 4);
    EXPECT_EQ(month_file("082026").at(31, 21), -1);
}

TEST_F(LiveTest, meteorv8_start_keeps_the_days_already_in_the_months_file) {
    clock.time = at(2026, 7, 14, 15, 30);
    start_complete();
    data::MonthMatrix earlier;
    earlier.clear();
    earlier.at(3, 5) = 77;
    app::Observer o = prog().observer;
    data::write_monthly_file(dir.path() / "vesk" / "Dupont_072026vesk.TXT", earlier, "jul", o);
    write_lines("src/14072026.sta", {"15;3"});
    start_source(&LiveSources::Meteorv801Click, src() / "14072026.sta");
    EXPECT_EQ(month_file("072026").at(3, 5), 77);
    EXPECT_EQ(month_file("072026").at(14, 15), 3);
}

TEST_F(LiveTest, a_missing_source_file_is_reported_once_and_nothing_is_written) {
    clock.time = at(2026, 7, 14, 15, 30);
    start_complete();
    write_dated("VESK-202607.dat", {"2026071415,12"});
    start_source(&LiveSources::SpectrumLab1Click, src() / "VESK-202607.dat");
    ASSERT_EQ(month_file("072026").at(14, 15), 12);
    const auto before = read_lines("vesk/Dupont_072026vesk.TXT");
    std::filesystem::remove(src() / "VESK-202607.dat");
    const auto messages = ui.messages.size();
    run_until(at(2026, 7, 14, 18, 30));
    EXPECT_EQ(ui.messages.size(), messages + 1);
    EXPECT_EQ(read_lines("vesk/Dupont_072026vesk.TXT"), before);
    EXPECT_TRUE(win().timers.Timer_update_spectrum_lab.enabled);

    write_dated("VESK-202607.dat", {"2026071415,12", "2026071418,4"});
    run_until(at(2026, 7, 14, 19, 0, 2));
    EXPECT_EQ(month_file("072026").at(14, 18), 4);
}

// The month's PNG is the chart as shown: written again after each reload in live mode, not
// left with the chart of the refresh before (at a start, an empty one).
TEST_F(LiveTest, the_charts_png_is_the_chart_shown_after_every_refresh) {
    clock.time = at(2026, 7, 14, 15, 30);
    start_complete();
    write_hor(14, 7, 26, 15, 10);
    start_source(&LiveSources::MSD1Click, src() / "14-7-26.hor");
    const auto png = dir.path() / "img" / "Dupont_072026.png";
    EXPECT_EQ(skyquilt::testing::read_bytes(png), chart::encode_png(model->chart.colorimg()));
    write_hor(14, 7, 26, 16, 10);
    run_until(at(2026, 7, 14, 16, 0, 5));
    EXPECT_EQ(skyquilt::testing::read_bytes(png), chart::encode_png(model->chart.colorimg()));
}

// The start imports the file the observer chose, whatever its name; the hourly refreshes
// then follow the month's own VESK-YYYYMM.dat.
TEST_F(LiveTest, spectrum_lab_start_imports_the_chosen_file_whatever_its_name) {
    clock.time = at(2026, 7, 14, 15, 30);
    start_complete();
    write_dated("spectrum-july.dat", {"2026071414,21"});
    write_dated("VESK-202607.dat", {"2026071415,3"});
    start_source(&LiveSources::SpectrumLab1Click, src() / "spectrum-july.dat");
    ASSERT_TRUE(win().timers.Timer_update_spectrum_lab.enabled);
    EXPECT_EQ(month_file("072026").at(14, 14), 21);
    run_until(at(2026, 7, 14, 16, 0, 2));
    EXPECT_EQ(month_file("072026").at(14, 15), 3);
    EXPECT_EQ(ui.count_events("rollover"), 0u);  // the start's month is the month in process
}

TEST_F(LiveTest, manalyzer_month_step_keeps_the_ended_months_counts) {
    clock.time = at(2026, 7, 31, 23, 30);
    start_complete();
    write_dated("mh.DAT", {"2026073122,8"});
    start_source(&LiveSources::MAnalyzerfile1Click, src() / "mh.DAT");
    EXPECT_EQ(prog().month_in_process, 7);
    write_dated("mh.DAT", {"2026073122,8", "2026073123,9", "2026080100,3"});
    run_until(at(2026, 8, 1, 0, 30));

    EXPECT_EQ(month_file("072026").at(31, 23), 9);
    EXPECT_EQ(month_file("072026").at(31, 22), 8);
    EXPECT_EQ(month_file("082026").at(1, 0), 3);
    EXPECT_EQ(month_file("082026").at(31, 22), -1);
    EXPECT_EQ(ui.count_events("rollover"), 0u);
    EXPECT_EQ(prog().month_in_process, 8);
    EXPECT_TRUE(win().timers.timer_update_manalyzer.enabled);
}

TEST_F(LiveTest, following_a_monthly_file_of_an_earlier_month_runs_no_timer) {
    clock.time = at(2026, 7, 14, 15, 30);
    start_complete();
    data::MonthMatrix m;
    m.clear();
    m.at(2, 2) = 5;
    app::Observer o = prog().observer;
    std::filesystem::create_directories(dir.path() / "old");
    data::write_monthly_file(dir.path() / "old" / "Dupont_062026vesk.TXT", m, "jun", o);
    model->vesk.AllVESKfiles1Click();
    model->answer_open_file(dir.path() / "old" / "Dupont_062026vesk.TXT");
    EXPECT_EQ(prog().matrix.at(2, 2), 5);
    EXPECT_EQ(win().menu.LiveMode.text, "Live mode VESK is Running !");
    EXPECT_EQ(live_timers_running(), 0);
}

// The file chosen is followed in its own folder, not replaced by the station's file of the
// same name in vesk/.
TEST_F(LiveTest, the_followed_file_stays_the_one_chosen_in_its_own_folder) {
    clock.time = at(2026, 7, 14, 15, 25);
    start_complete();
    data::MonthMatrix outside;
    outside.clear();
    outside.at(14, 1) = 11;
    app::Observer o = prog().observer;
    std::filesystem::create_directories(dir.path() / "elsewhere");
    data::write_monthly_file(dir.path() / "elsewhere" / "Dupont_072026vesk.TXT", outside, "jul", o);
    data::MonthMatrix own;
    own.clear();
    own.at(14, 1) = 22;
    data::write_monthly_file(dir.path() / "vesk" / "Dupont_072026vesk.TXT", own, "jul", o);
    model->vesk.AllVESKfiles1Click();
    model->answer_open_file(dir.path() / "elsewhere" / "Dupont_072026vesk.TXT");
    ASSERT_TRUE(win().timers.timer_update_vesk_live.enabled);
    run_until(at(2026, 7, 14, 15, 41));
    EXPECT_EQ(prog().matrix.at(14, 1), 11);
    EXPECT_EQ(prog().live.followed_path, dir.path() / "elsewhere" / "Dupont_072026vesk.TXT");
    EXPECT_EQ(ui.count_events("rollover"), 0u);
    EXPECT_TRUE(win().timers.timer_update_vesk_live.enabled);
}

// At a followed month's end nothing is made up: the new month's file is awaited, said once,
// and followed as soon as it appears.
TEST_F(LiveTest, a_followed_months_end_waits_for_the_new_months_file) {
    clock.time = at(2026, 7, 31, 23, 55);
    start_complete();
    data::MonthMatrix m;
    m.clear();
    m.at(31, 23) = 4;
    app::Observer o = prog().observer;
    data::write_monthly_file(dir.path() / "vesk" / "Dupont_072026vesk.TXT", m, "jul", o);
    model->vesk.AllVESKfiles1Click();
    model->answer_open_file(dir.path() / "vesk" / "Dupont_072026vesk.TXT");
    run_until(at(2026, 8, 1, 0, 30, 30));
    EXPECT_FALSE(month_file_exists("082026"));
    EXPECT_EQ(month_file("072026").at(31, 23), 4);
    EXPECT_TRUE(win().timers.timer_update_vesk_live.enabled);
    EXPECT_EQ(win().vesk_data.ComboBox3.text, "08");
    EXPECT_EQ(ui.count_events("rollover 08/2026"), 1u);
    const std::string waiting = "The monthly count file " +
                                (dir.path() / "vesk" / "Dupont_082026vesk.TXT").string() +
                                " is not there yet: it is followed as soon as it appears";
    EXPECT_EQ(ui.count(waiting), 1u);

    m.clear();
    m.at(1, 0) = 6;
    data::write_monthly_file(dir.path() / "vesk" / "Dupont_082026vesk.TXT", m, "aug", o);
    run_until(at(2026, 8, 1, 0, 32));
    EXPECT_EQ(prog().matrix.at(1, 0), 6);
}

TEST_F(LiveTest, station_clock_options_are_saved_at_once_and_the_clock_is_fixed_while_live) {
    write_lines("SKYQUILT.INI", {"[CLOCK]", "UT", "[SILENCE HOURS]", "5"});
    clock.time = at(2026, 7, 14, 15, 30);
    clock.ut = at(2026, 7, 14, 13, 30);
    start_complete();
    const auto& page = win().observer;
    EXPECT_TRUE(page.clock_ut.checked);
    EXPECT_FALSE(page.clock_local.checked);
    EXPECT_EQ(page.silence_hours.text, "5");

    model->station.clock_localClick();
    const auto saved = read_lines("SKYQUILT.INI");
    EXPECT_EQ(std::vector<std::string>(saved.begin(), saved.begin() + 4),
              (std::vector<std::string>{"[CLOCK]", "LOCAL", "[SILENCE HOURS]", "5"}));
    EXPECT_TRUE(page.clock_local.checked);
    EXPECT_FALSE(page.clock_ut.checked);

    // Typed one key at a time: only whole numbers the field can hold are taken.
    const std::pair<const char*, const char*> typing[] = {{"1", "1"}, {"12", "12"},   {"12x", "12"},
                                                          {"", "12"}, {"1000", "12"}, {"0", "0"}};
    for (const auto& [typed, saved] : typing) {
        model->station.silence_hoursChange(typed);
        EXPECT_EQ(read_lines("SKYQUILT.INI").at(3), saved) << "typed \"" << typed << '"';
    }

    // The hours already counted would shift: the clock stays as it is while live mode runs.
    model->station.clock_utClick();
    ASSERT_EQ(read_lines("SKYQUILT.INI").at(1), "UT");
    write_dated("VESK-202607.dat", {"2026071412,4"});
    start_source(&LiveSources::SpectrumLab1Click, src() / "VESK-202607.dat");
    ASSERT_TRUE(win().menu.LiveMode.present);
    EXPECT_FALSE(page.clock_local.enabled);
    EXPECT_FALSE(page.clock_ut.enabled);
    model->station.clock_localClick();
    EXPECT_EQ(read_lines("SKYQUILT.INI").at(1), "UT");
    EXPECT_TRUE(page.clock_ut.checked);
    // Counted by UT: the 12h count went to 12h, written at 13:30 UT.
    EXPECT_EQ(month_file("072026").at(14, 12), 4);
}

struct SilenceCase {
    const char* name;
    const char* hours_setting;  // SKYQUILT.INI's [SILENCE HOURS], nullptr: no file
    bool warned;
    // The source counts 0 from 11:00 on (a deaf receiver) instead of writing nothing.
    bool zeros;
    const char* warning;
    const char* status;
};

class LiveSilenceTest : public LiveTest, public ::testing::WithParamInterface<SilenceCase> {};

// Data until 10:59, nothing (or only 0) from 11:00 to 15:59, data again at 16:00. The warning
// comes at 14:00, after the three hours of the default.
TEST_P(LiveSilenceTest, a_source_that_stops_for_five_hours_is_reported_once_and_its_return_too) {
    const SilenceCase c = GetParam();
    if (c.hours_setting) write_lines("SKYQUILT.INI", {"[SILENCE HOURS]", c.hours_setting});
    clock.time = at(2026, 7, 14, 10, 30);
    start_complete();
    std::vector<std::string> lines;
    for (int h = 0; h <= 15; ++h)
        if (h <= 10 || c.zeros)
            lines.push_back("20260714" + std::string(h < 10 ? "0" : "") + std::to_string(h) + "," +
                            std::to_string(h <= 10 ? 5 + h : 0));
    write_dated("VESK-202607.dat", lines);
    start_source(&LiveSources::SpectrumLab1Click, src() / "VESK-202607.dat");
    run_until(at(2026, 7, 14, 13, 59));
    EXPECT_EQ(ui.count_events("silence"), 0u);
    run_until(at(2026, 7, 14, 16, 30));
    const std::string text = c.warning;
    EXPECT_EQ(ui.count(text), c.warned ? 1u : 0u);
    EXPECT_EQ(ui.count_events(std::string("silence Spectrum Lab since 2026-07-14 11:00, ") +
                              (c.zeros ? "3 hours without meteors, 0 without data"
                                       : "0 hours without meteors, 3 without data")),
              c.warned ? 1u : 0u);
    EXPECT_EQ(win().live_status, std::string("Live Spectrum Lab, clock local, ") + c.status);

    lines.push_back("2026071416,9");
    write_dated("VESK-202607.dat", lines);
    run_until(at(2026, 7, 14, 17, 0, 5));
    EXPECT_EQ(ui.count_events("data-back"), c.warned ? 1u : 0u);
    EXPECT_EQ(ui.count(text), c.warned ? 1u : 0u);
}

constexpr const char* kNoData = "No new data from Spectrum Lab since 11:00";
constexpr const char* kNoDataToday = "0 hours without meteors, 5 without data today";
INSTANTIATE_TEST_SUITE_P(
    Cases, LiveSilenceTest,
    ::testing::Values(SilenceCase{"after_three_hours_by_default", nullptr, true, false, kNoData,
                                  kNoDataToday},
                      SilenceCase{"zero_turns_it_off", "0", false, false, kNoData, kNoDataToday},
                      SilenceCase{"counts_of_zero_are_hours_without_meteors", nullptr, true, true,
                                  "No meteors from Spectrum Lab since 11:00: 3 hours counted 0 "
                                  "(is the receiver or its antenna deaf?)",
                                  "5 hours without meteors, 0 without data today"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace skyquilt::model::testing
