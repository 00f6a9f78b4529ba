// The Internet page's connection type, upload period, upload hour and daily JPEG option.
#include "model/model_fixture.hpp"

namespace skyquilt::model::testing {
namespace {

TEST_F(ModelTest, connection_type_enables_the_upload_controls_and_is_saved_on_the_page) {
    start_complete();
    model->internet.ftp_dslClick();  // page not shown: nothing saved
    EXPECT_EQ(read_lines("COLOR.INI")[9], " ");
    const auto& p = win().internet;
    EXPECT_TRUE(p.ftp_dsl.checked);
    EXPECT_FALSE(p.no_internet.checked);
    EXPECT_TRUE(p.ftp_hour.enabled);
    EXPECT_TRUE(p.ftp_10mn.enabled);

    model->shell.show_page(Page::internet_sheet);
    model->internet.ftp_6hClick();
    auto lines = read_lines("COLOR.INI");
    EXPECT_EQ(lines[9], "DSL");
    EXPECT_EQ(lines[11], "6H");
    EXPECT_TRUE(p.ftp_6h.checked);
    EXPECT_FALSE(p.ftp_daily.checked);

    model->internet.ftp_modemClick();
    EXPECT_EQ(read_lines("COLOR.INI")[9], "MODEM");

    // Choosing no connection writes "NO INTERNET" to both the connection line and the period line,
    // and disables every upload control listed below.
    model->internet.no_internetClick();
    lines = read_lines("COLOR.INI");
    EXPECT_EQ(lines[9], "NO INTERNET");
    EXPECT_EQ(lines[11], "NO INTERNET");
    for (bool enabled : {p.save_jpg_ftp.enabled, p.jpgeveryday.enabled, p.ftp_start.enabled,
                         p.ftp_hour.enabled, p.ftp_daily.enabled, p.ftp_hourly.enabled,
                         p.ftp_12h.enabled, p.ftp_6h.enabled, p.ftp_10mn.enabled})
        EXPECT_FALSE(enabled);
}

// Each list text "Nh" becomes daily_hour N, and the edit keeps the text as picked. The last case
// leaves 23, which is what a Daily choice then saves.
TEST_F(ModelTest, upload_hour_from_the_hour_list) {
    start_complete();
    struct Case {
        const char* text;
        int hour;
    };
    for (const Case c : {Case{"0h", 0}, Case{"7h", 7}, Case{"17h", 17}, Case{"23h", 23}}) {
        model->internet.ftp_hourChange(c.text);
        EXPECT_EQ(prog().settings.daily_hour, c.hour) << c.text;
        EXPECT_EQ(win().internet.ftp_hour.text, c.text);
    }
    model->shell.show_page(Page::internet_sheet);
    model->internet.ftp_dslClick();
    model->internet.ftp_dailyClick();
    const auto lines = read_lines("COLOR.INI");
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[11], "DAILY");
    EXPECT_EQ(lines[12], "23");
}

TEST_F(ModelTest, daily_jpeg_option_is_stored_as_yes_or_no) {
    start_complete();
    model->shell.show_page(Page::internet_sheet);
    model->internet.jpgeverydayClick(true);
    EXPECT_EQ(read_lines("COLOR.INI")[15], "YES");
    model->internet.jpgeverydayClick(false);
    EXPECT_EQ(read_lines("COLOR.INI")[15], "NO");
    EXPECT_FALSE(win().internet.jpgeveryday.checked);
}

// Both settings files are deleted first. Showing the page with no connection writes them again and
// keeps the upload start and JPEG save disabled. The followed-file menu stays enabled.
TEST_F(ModelTest, internet_page_without_connection_disables_and_saves) {
    start_complete();
    std::filesystem::remove(path("COLOR.INI"));
    std::filesystem::remove(path("OBSERVER.INI"));
    model->shell.show_page(Page::internet_sheet);
    EXPECT_FALSE(win().internet.ftp_start.enabled);  // enabled by timer_go, disabled here
    EXPECT_FALSE(win().internet.save_jpg_ftp.enabled);
    EXPECT_TRUE(std::filesystem::exists(path("COLOR.INI")));
    EXPECT_TRUE(std::filesystem::exists(path("OBSERVER.INI")));
    EXPECT_TRUE(win().menu.AllVESKfiles1.enabled);
}

// With a connection but neither live processing nor a followed file, showing the page gives only
// this warning. Start stays off while the hour list stays on.
TEST_F(ModelTest, internet_page_with_a_connection_but_no_data_warns) {
    start_complete();
    model->internet.ftp_dslClick();
    ui.messages.clear();
    model->shell.show_page(Page::internet_sheet);
    EXPECT_EQ(ui.texts(),
              std::vector<std::string>{"Please select Live processing or VESK file to transfer !"});
    EXPECT_FALSE(win().internet.ftp_start.enabled);
    EXPECT_TRUE(win().internet.ftp_hour.enabled);
}

TEST_F(ModelTest, internet_page_locks_the_followed_file_for_an_unnamed_station) {
    auto lines = complete_observer_lines();
    lines[3] = "name";
    write_lines("OBSERVER.INI", lines);
    start();
    model->timer_fired("timer_go");
    ASSERT_TRUE(win().menu.AllVESKfiles1.enabled);
    model->shell.show_page(Page::internet_sheet);
    EXPECT_FALSE(win().menu.AllVESKfiles1.enabled);
}

}  // namespace
}  // namespace skyquilt::model::testing
