// The chart page: the scale bar, the page's show handler and the automatic image exports.
#include "core/chart/count_colour.hpp"
#include "core/data/monthly_file.hpp"
#include "model/model_fixture.hpp"

namespace skyquilt::model::testing {
namespace {

class ChartViewTest : public ModelTest {
  protected:
    // Loads a month whose largest count is 20 (day 3, hour 4), with 7 at day 2, hour 0.
    void load_month() {
        data::MonthMatrix m;
        m.clear();
        m.at(3, 4) = 20;
        m.at(2, 0) = 7;
        m.at(9, 9) = 0;
        app::Observer o = prog().observer;
        data::write_monthly_file(path("m.TXT"), m, "jul", o);
        model->month.procopenveskfile(path("m.TXT"));
    }
    // The colour inside the on-screen cell of a day and an hour.
    chart::Rgb cell(int day, int hour) const {
        return model->chart.colorimg().pixel(10 + 10 * day, 15 + 10 * hour);
    }
};

TEST_F(ChartViewTest, scale_bar_at_zero_saturates_every_count) {
    start_complete();
    load_month();
    const auto before = model->chart.revision();
    model->chart.ScrollBar1Change(0);
    EXPECT_EQ(prog().scale_max, 0);
    EXPECT_EQ(win().chart.ScrollBar1.position, 0);
    EXPECT_GT(model->chart.revision(), before);
    EXPECT_EQ(cell(3, 4), chart::kRed);
    EXPECT_EQ(cell(2, 0), chart::kRed);
    EXPECT_EQ(cell(9, 9), chart::kRed);
    EXPECT_EQ(cell(1, 0), chart::kBlack);
}

TEST_F(ChartViewTest, scale_bar_at_its_maximum_pales_the_chart) {
    start_complete();
    load_month();
    EXPECT_EQ(cell(3, 4), chart::kRed);  // the maximum itself, after the load
    ASSERT_EQ(win().chart.ScrollBar1.max, 40);
    model->chart.ScrollBar1Change(40);
    EXPECT_EQ(prog().scale_max, 40);
    EXPECT_EQ(cell(3, 4), chart::count_colour(20, 40));
    EXPECT_EQ(cell(2, 0), chart::count_colour(7, 40));
    EXPECT_EQ(cell(9, 9), chart::count_colour(0, 40));
    EXPECT_NE(cell(3, 4), chart::kRed);

    model->chart.ScrollBar1Change(1000);  // beyond the range: held at the end
    EXPECT_EQ(win().chart.ScrollBar1.position, 40);
    EXPECT_EQ(prog().scale_max, 40);
}

TEST_F(ChartViewTest, showing_the_chart_page_without_data_warns_and_saves_settings) {
    start_complete();
    ui.messages.clear();
    std::filesystem::remove(path("COLOR.INI"));
    model->shell.show_page(Page::skyquilt);
    EXPECT_FALSE(win().chart.Label11.visible);
    EXPECT_FALSE(win().chart.ComboBox1.enabled);
    EXPECT_FALSE(win().chart.ComboBox2.enabled);
    EXPECT_EQ(win().chart.Label20.text, "Live  ");  // the default file's live source is a blank
    EXPECT_FALSE(win().internet.ftp_start.enabled);
    EXPECT_FALSE(win().internet.save_jpg_ftp.enabled);
    EXPECT_EQ(ui.count("Please select Live processing or VESK file !"), 1u);
    EXPECT_TRUE(std::filesystem::exists(path("COLOR.INI")));
    // Leaving the Observer page stored the station file.
    EXPECT_EQ(read_lines("OBSERVER.INI")[9], "004");
}

TEST_F(ChartViewTest, every_redraw_writes_the_monthly_jpeg_and_in_minutes_11_to_58_the_daily_one) {
    start_complete();  // date texts 14, 07, 2026
    model->month.Button4Click();
    EXPECT_TRUE(std::filesystem::exists(path("img/Dupont_072026.jpg")));
    EXPECT_EQ(std::filesystem::path(prog().jpg_name).filename(), "Dupont_072026.jpg");

    model->internet.jpgeverydayClick(true);
    clock.time.minute = 59;
    model->month.Button4Click();
    EXPECT_FALSE(std::filesystem::exists(path("img/Dupont_20260714.jpg")));
    clock.time.minute = 11;
    model->month.Button4Click();
    EXPECT_TRUE(std::filesystem::exists(path("img/Dupont_20260714.jpg")));
    EXPECT_EQ(std::filesystem::path(prog().jpg_name).filename(), "Dupont_20260714.jpg");
}

TEST_F(ChartViewTest, save_jpg_now_needs_loaded_data) {
    start_complete();
    ui.messages.clear();
    model->internet.save_jpg_ftpClick();
    EXPECT_EQ(ui.texts(),
              std::vector<std::string>{"Please select Live processing or VESK file to transfer !"});
}

}  // namespace
}  // namespace skyquilt::model::testing
