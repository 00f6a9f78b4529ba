// HROFFT live mode on a fake clock with generated pictures: which tick finds which picture,
// the name prefixes, and the month end.
#include <algorithm>
#include <chrono>

#include "core/data/monthly_file.hpp"
#include "hrofft/test_pictures.hpp"
#include "model/model_fixture.hpp"
#include "model/scheduler.hpp"

namespace skyquilt::model::testing {
namespace {

namespace fs = std::filesystem;

class HrofftLiveTest : public ModelTest {
  protected:
    fs::path pics() const { return dir.path() / "pics"; }

    // A picture written an hour ago, so that the results cache takes it as settled.
    fs::path put(const std::string& name, std::uint32_t seed = 1) {
        const fs::path path = pics() / name;
        skyquilt::testing::write_bytes(
            path,
            skyquilt::testing::encode_png(skyquilt::testing::spectrogram_picture(64, 40, seed)));
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
        return path;
    }

    void start_with(const fs::path& chosen) {
        model->hrofft.HROFFT1Click();
        model->answer_open_file(chosen);
    }

    // Runs the timers until `end`; the names of the pictures processed, in order.
    std::vector<std::string> run_until(const app::DateTime& end) {
        const auto before = ui.events.size();
        ModelTest::run_until(end);
        std::vector<std::string> pictures;
        for (auto i = before; i < ui.events.size(); ++i)
            if (ui.events[i].rfind("picture ", 0) == 0) pictures.push_back(ui.events[i].substr(8));
        return pictures;
    }
};

// Without a window no dialog opens: the reminder names the folder of the file given.
TEST_F(HrofftLiveTest, a_headless_start_speaks_of_no_dialog) {
    clock.time = at(2026, 7, 14, 15, 30);
    write_lines("OBSERVER.INI", complete_observer_lines());
    ModelOptions options;
    options.headless = true;
    model = std::make_unique<Model>(Ports{clock, ui, browser, processes, uploader}, dir.path(),
                                    options);
    model->shell.FormCreate();
    model->shell.FormShow();
    model->timer_fired("timer_go");
    model->hrofft.HROFFT1Click();
    EXPECT_EQ(ui.count("Run HROFFT before !\r\n\r\nIts pictures are taken from the folder of the "
                       "file given"),
              1u)
        << ::testing::PrintToString(ui.texts());
}

TEST_F(HrofftLiveTest, start_analyses_the_month_and_runs_the_timer) {
    clock.time = at(2026, 7, 14, 15, 30);
    start_complete();
    put("ab2607141400.PNG");
    const fs::path chosen = put("ab2607141410.PNG");
    model->hrofft.HROFFT1Click();
    ASSERT_EQ(ui.requests.size(), 1u);
    EXPECT_EQ(ui.requests[0].dialog, OpenDialog::Openpng);
    EXPECT_EQ(ui.requests[0].filter_pattern, "*2607*.PNG");
    const std::string reminder =
        "Run HROFFT before !\r\n\r\nIts pictures are taken from the folder chosen next; the "
        "dialog opens in " +
        prog().settings.source_folder;
    EXPECT_EQ(ui.count(reminder), 1u);
    model->answer_open_file(chosen);

    EXPECT_TRUE(win().timers.Timer_live_hrofft.enabled);
    EXPECT_EQ(win().menu.LiveMode.text, "Live mode HROFFT is Running !");
    EXPECT_EQ(prog().settings.live_source, "HROFFT");
    EXPECT_EQ(prog().settings.source_folder, pics().string());
    EXPECT_EQ(prog().month_in_process, 7);
    EXPECT_EQ(win().page, Page::skyquilt);
    EXPECT_TRUE(fs::exists(dir.path() / "data" / "Dupont_jul142026.dat"));
    EXPECT_TRUE(fs::exists(dir.path() / "vesk" / "Dupont_072026vesk_10db.TXT"));
    EXPECT_TRUE(fs::exists(dir.path() / "vesk" / "Dupont_072026vesk.TXT"));

    // Stopped and started again: the reminder was said once this run, and is not repeated.
    model->guard.StopLive1Click();
    EXPECT_FALSE(win().timers.Timer_live_hrofft.enabled);
    model->hrofft.HROFFT1Click();
    const auto texts = ui.texts();
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.rfind("Run HROFFT", 0) == 0; }),
              1);
}

TEST_F(HrofftLiveTest, each_picture_is_found_nine_to_eleven_minutes_after_its_stamp) {
    clock.time = at(2026, 7, 14, 15, 30);
    start_complete();
    const fs::path chosen = put("ab2607141500.PNG");
    start_with(chosen);
    put("ab2607141600.PNG");
    put("ab2607141610.PNG");
    // hh:09 and hh:10 name minutes 58 and 59: never a trigger.
    EXPECT_TRUE(run_until(at(2026, 7, 14, 16, 10, 59)).empty());
    // The page names the last picture looked for (at 16:00, the one of 15:50), never a name
    // between two pictures.
    EXPECT_EQ(win().hrofft.Edit_f.text, (pics() / "ab2607141550.PNG").string());
    // hh:11 names hh:00.
    EXPECT_EQ(run_until(at(2026, 7, 14, 16, 11, 1)), std::vector<std::string>{"ab2607141600.PNG"});
    // Once per name, however many ticks show it.
    EXPECT_TRUE(run_until(at(2026, 7, 14, 16, 20, 59)).empty());
    EXPECT_EQ(run_until(at(2026, 7, 14, 16, 21, 1)), std::vector<std::string>{"ab2607141610.PNG"});
    EXPECT_EQ(win().hrofft.Image1.file, pics() / "ab2607141610.PNG");
}

TEST_F(HrofftLiveTest, four_character_prefixes_keep_the_four_digit_year) {
    clock.time = at(2026, 7, 14, 15, 30);
    start_complete();
    start_with(put("ab202607141500.PNG"));
    EXPECT_EQ(prog().live.hrofft.name_prefix, (pics() / "ab20").string());
    put("ab202607141600.PNG");
    EXPECT_EQ(run_until(at(2026, 7, 14, 16, 11, 1)),
              std::vector<std::string>{"ab202607141600.PNG"});
}

TEST_F(HrofftLiveTest, a_lower_case_extension_is_found) {
    clock.time = at(2026, 7, 14, 15, 30);
    start_complete();
    start_with(put("ab2607141500.PNG"));
    put("ab2607141600.png");
    const auto read = run_until(at(2026, 7, 14, 16, 11, 1));
    // Where names ignore case, the picture is found under the name HROFFT gives it.
    const bool either = skyquilt::testing::names_ignore_case(pics());
    EXPECT_EQ(read, std::vector<std::string>{either ? "ab2607141600.PNG" : "ab2607141600.png"});
}

// The HROFFT page offers the chart export and the upload only once a live source is chosen.
TEST_F(HrofftLiveTest, the_page_asks_for_a_live_source_first) {
    clock.time = at(2026, 7, 14, 15, 30);
    start_complete();
    model->shell.show_page(Page::HROFFT_tab);
    const auto& net = win().internet;
    EXPECT_EQ(ui.count("Please select Live HROFFT processing !"), 1u);
    EXPECT_FALSE(net.save_jpg_ftp.enabled);
    EXPECT_FALSE(net.ftp_start.enabled);
    EXPECT_FALSE(net.jpgeveryday.enabled);

    start_with(put("ab2607141520.PNG"));
    model->shell.show_page(Page::HROFFT_tab);
    EXPECT_EQ(ui.count("Please select Live HROFFT processing !"), 1u);
    EXPECT_TRUE(net.save_jpg_ftp.enabled);
    EXPECT_TRUE(net.ftp_start.enabled);
    EXPECT_TRUE(net.jpgeveryday.enabled);
}

TEST_F(HrofftLiveTest, a_name_without_hour_and_minute_starts_nothing) {
    clock.time = at(2026, 7, 14, 15, 30);
    start_complete();
    const auto settings_before = read_lines("COLOR.INI");
    start_with(put("ab26071415xx.PNG"));
    EXPECT_FALSE(win().timers.Timer_live_hrofft.enabled);
    EXPECT_TRUE(win().menu.Live1.present);
    EXPECT_EQ(read_lines("COLOR.INI"), settings_before);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_NE(ui.messages.back().text.find("ab26071415xx.PNG"), std::string::npos);
}

TEST_F(HrofftLiveTest, the_months_last_picture_is_processed_next_day_and_the_month_rolls_over) {
    clock.time = at(2026, 7, 31, 23, 30);
    start_complete();
    start_with(put("ab2607312320.PNG", 1));
    put("ab2607312340.PNG", 2);
    put("ab2607312350.PNG", 3);
    const auto processed = run_until(at(2026, 8, 1, 0, 12));
    // The chosen picture was analysed at the start; the tick of its name processes it too.
    EXPECT_EQ(processed, (std::vector<std::string>{"ab2607312320.PNG", "ab2607312340.PNG",
                                                   "ab2607312350.PNG"}));
    EXPECT_EQ(ui.count_events("rollover 08/2026"), 1u);
    // The ended month's files hold the last picture: its day file and 10 dB level file.
    const auto july_10db = read_lines("vesk/Dupont_072026vesk_10db.TXT");
    ASSERT_GE(july_10db.size(), 32u);
    EXPECT_NE(july_10db[31].substr(july_10db[31].size() - 5), "??? |") << july_10db[31];
    EXPECT_TRUE(fs::exists(dir.path() / "vesk" / "Dupont_082026vesk.TXT"));
    EXPECT_TRUE(win().timers.Timer_live_hrofft.enabled);
    EXPECT_EQ(prog().month_in_process, 8);
    EXPECT_EQ(win().vesk_data.ComboBox3.text, "08");
    // The new month holds nothing of July.
    data::MonthMatrix august;
    august.clear();
    data::read_monthly_file(dir.path() / "vesk" / "Dupont_082026vesk.TXT", august);
    EXPECT_EQ(august.at(31, 23), -1);
}

}  // namespace
}  // namespace skyquilt::model::testing
