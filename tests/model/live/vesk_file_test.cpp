// "Open VESK File": the dialog request, the month and year found in the path, the load.
#include "core/data/monthly_file.hpp"
#include "model/model_fixture.hpp"

namespace skyquilt::model::testing {
namespace {

// Each test starts a complete station with the clock at 14 July 2026, writes a monthly file, then
// answers the open dialog with it or with nothing.
class VeskFileTest : public ModelTest {
  protected:
    std::filesystem::path write_month(const std::string& name, std::int32_t count) {
        data::MonthMatrix m;
        m.clear();
        m.at(14, 15) = count;
        app::Observer o = prog().observer;
        const auto file = path(name);
        // The name may carry folders, such as archive/062026, and the folders are made before the
        // write.
        std::filesystem::create_directories(file.parent_path());
        // The returned path is the absolute one under the temporary folder, so it can be handed
        // straight to answer_open_file.
        data::write_monthly_file(file, m, "jun", o);
        return file;
    }
};

TEST_F(VeskFileTest, open_asks_for_a_file_in_the_source_folder) {
    start_complete();
    model->vesk.OpenVESKFile1Click();
    // The click only records a dialog request and loads nothing until answer_open_file is called.
    ASSERT_EQ(ui.requests.size(), 1u);
    EXPECT_EQ(ui.requests[0].dialog, OpenDialog::dialogopen);
    EXPECT_EQ(ui.requests[0].filter_text, "VESK files (*.TXT)");
    EXPECT_EQ(ui.requests[0].filter_pattern, "*.TXT");
    EXPECT_EQ(ui.requests[0].initial_folder, dir.path());
    EXPECT_TRUE(model->open_file_pending());
}

TEST_F(VeskFileTest, the_later_month_in_the_search_order_wins_and_the_file_is_shown) {
    start_complete();  // clock: 14 July 2026
    // The path gives two month-year pairs: 06/2026 from the folder and 07/2026 from the file name.
    // The name's 07/2026 is the one the chart and data pages show.
    const auto file = write_month("archive/062026/Dupont_072026vesk.TXT", 42);
    model->vesk.OpenVESKFile1Click();
    model->answer_open_file(file);

    EXPECT_EQ(win().chart.ComboBox1.text, "07");
    EXPECT_EQ(win().chart.ComboBox2.text, "2026");
    EXPECT_EQ(win().vesk_data.ComboBox3.text, "07");
    EXPECT_EQ(win().vesk_data.ComboBox4.text, "2026");
    EXPECT_EQ(prog().matrix.at(14, 15), 42);
    // The grid shows matrix day 14, hour 15 at cell (14, 16), one step further along the second
    // index.
    EXPECT_EQ(win().vesk_data.StringGrid1.cell(14, 16), "42");
    // With a single count in the file, the scale maximum is that count: 42.
    EXPECT_EQ(prog().scale_max, 42);
    EXPECT_EQ(win().page, Page::skyquilt);
    EXPECT_EQ(win().processbar.position, 0);
    EXPECT_FALSE(win().internet.ftp_no_live.visible);
    EXPECT_EQ(prog().settings.live_source, "VESK FILE");
    // The source folder becomes the chosen file's parent folder, not the folder the dialog opened
    // in.
    EXPECT_EQ(prog().settings.source_folder, path("archive/062026").string());
    EXPECT_TRUE(prog().settings.source_chosen);
    EXPECT_EQ(win().chart.veskname.text, "Dupont_072026vesk.TXT");
    EXPECT_FALSE(model->open_file_pending());

    // The current month: the upload image is drawn and named for it.
    EXPECT_TRUE(prog().current_month);
    EXPECT_EQ(prog().monthly_file_name, "Dupont_072026vesk.TXT");
    EXPECT_EQ(win().internet.ftp_file.text,
              "Files ready to Upload on VESK server : Dupont_072026vesk.TXT and "
              "Dupont_072026.jpg");
    EXPECT_TRUE(std::filesystem::exists(path("img/Dupont_072026.jpg")));

    // COLOR.INI is read as plain lines: index 5 holds the source folder, index 7 the chosen flag,
    // and index 13 the live source.
    const auto settings = read_lines("COLOR.INI");
    EXPECT_EQ(settings[5], path("archive/062026").string());
    EXPECT_EQ(settings[7], "TRUE");
    EXPECT_EQ(settings[13], "VESK FILE");
    // No timer starts, the menus stay.
    EXPECT_FALSE(win().timers.timer_update_vesk_live.enabled);
    EXPECT_TRUE(win().menu.OpenVESKFile1.present);
    EXPECT_FALSE(win().menu.LiveMode.present);

    // The next dialog starts in the folder of the file chosen.
    model->vesk.OpenVESKFile1Click();
    EXPECT_EQ(ui.requests.back().initial_folder, path("archive/062026"));
}

TEST_F(VeskFileTest, an_older_month_is_shown_but_not_flagged_current) {
    start_complete();
    model->vesk.OpenVESKFile1Click();
    // March 2021 is not the clock's month, so the upload text stays empty and no file is named for
    // upload.
    model->answer_open_file(write_month("Dupont_032021vesk.TXT", 5));
    EXPECT_EQ(win().chart.ComboBox1.text, "03");
    EXPECT_EQ(win().chart.ComboBox2.text, "2021");
    EXPECT_FALSE(prog().current_month);
    EXPECT_EQ(prog().matrix.at(14, 15), 5);
    EXPECT_EQ(win().internet.ftp_file.text, "");
}

// This month's file opened, then an older one: the upload image and its JPEG keep this
// month's chart, under this month's name, and that is what Start sends.
TEST_F(VeskFileTest, opening_another_month_keeps_this_months_upload_image) {
    start_complete();  // clock: 14 July 2026
    model->vesk.OpenVESKFile1Click();
    model->answer_open_file(write_month("Dupont_072026vesk.TXT", 42));
    ASSERT_TRUE(prog().current_month);
    // July's JPEG bytes and upload canvas are kept so they can be compared after May is opened.
    const std::string july = skyquilt::testing::read_bytes(path("img/Dupont_072026.jpg"));
    const chart::Canvas july_image = model->chart.ftp_img();

    model->vesk.OpenVESKFile1Click();
    model->answer_open_file(write_month("Dupont_052026vesk.TXT", 7));
    EXPECT_EQ(prog().matrix.at(14, 15), 7);
    EXPECT_FALSE(prog().current_month);
    // Only the shown matrix follows the second file. The upload canvas and July's JPEG stay byte
    // for byte as they were, and no May JPEG is written.
    EXPECT_TRUE(model->chart.ftp_img() == july_image);
    EXPECT_EQ(skyquilt::testing::read_bytes(path("img/Dupont_072026.jpg")), july);
    EXPECT_FALSE(std::filesystem::exists(path("img/Dupont_052026.jpg")));
}

TEST_F(VeskFileTest, a_path_without_month_and_year_keeps_the_placeholders) {
    start_complete();
    model->vesk.OpenVESKFile1Click();
    // With no digits in the name, the combo boxes keep their placeholder texts, yet the counts
    // still load.
    model->answer_open_file(write_month("mine.TXT", 5));
    EXPECT_EQ(win().chart.ComboBox1.text, "Month");
    EXPECT_EQ(win().chart.ComboBox2.text, "Year");
    EXPECT_EQ(win().vesk_data.ComboBox3.text, "Month");
    EXPECT_EQ(win().vesk_data.ComboBox4.text, "Year");
    EXPECT_EQ(prog().matrix.at(14, 15), 5);
}

TEST_F(VeskFileTest, cancel_only_shows_the_chart_page) {
    start_complete();
    model->vesk.OpenVESKFile1Click();
    // With no file given, the chart page is shown, the no-live notice stays visible, and the live
    // source stays a single blank.
    model->answer_open_file(std::nullopt);
    EXPECT_EQ(win().page, Page::skyquilt);
    EXPECT_TRUE(win().internet.ftp_no_live.visible);
    EXPECT_EQ(prog().settings.live_source, " ");
    EXPECT_EQ(prog().matrix.at(14, 15), -1);  // untouched since start-up: unknown
    // A second answer without a request does nothing.
    model->answer_open_file(path("x.TXT"));
    EXPECT_EQ(prog().matrix.at(14, 15), -1);
}

TEST_F(VeskFileTest, a_file_that_cannot_be_read_is_reported) {
    start_complete();
    model->vesk.OpenVESKFile1Click();
    // The messages are cleared after the click, so the last message can only come from the failed
    // load of a file never written.
    ui.messages.clear();
    model->answer_open_file(path("gone.TXT"));
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().kind, MessageKind::Error);
}

}  // namespace
}  // namespace skyquilt::model::testing
