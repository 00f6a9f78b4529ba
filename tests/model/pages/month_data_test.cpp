// The "VESK DATA" page: selectors, Clear, the monthly file writer and the reader.
#include "core/data/monthly_file.hpp"
#include "model/model_fixture.hpp"

namespace skyquilt::model::testing {
namespace {

using skyquilt::testing::read_bytes;

// This fixture adds a known month, sample, and a grid check shared by the tests below.
class MonthDataTest : public ModelTest {
  protected:
    data::MonthMatrix sample;

    // A monthly count file with a few counts, written where a user keeps old months.
    std::filesystem::path write_sample(const std::string& name) {
        // clear() marks every hour unknown (-1). The 0 set below is then a real zero count, told
        // apart from the unknown cells around it.
        sample.clear();
        sample.at(1, 0) = 3;
        sample.at(5, 1) = 57;
        sample.at(31, 23) = 12345;
        sample.at(14, 10) = 0;
        app::Observer observer = prog().observer;
        const auto file = path(name);
        std::filesystem::create_directories(file.parent_path());
        data::write_monthly_file(file, sample, "jul", observer);
        return file;
    }

    // Grid columns are days 1 to 31 and rows 1 to 24 are hours 0 to 23. Row 0 holds the day
    // headers, so it is left out.
    void expect_grid_empty() const {
        const auto& grid = win().vesk_data.StringGrid1;
        for (int day = 1; day <= 31; ++day)
            for (int row = 1; row <= 24; ++row) ASSERT_EQ(grid.cell(day, row), "") << day;
    }
};

// Grid cell (day, hour + 1) shows the count: 57 at (5, 1) lands in cell (5, 2), and unknown cells
// read "-1". The largest count, 12345, becomes scale_max. The scroll bar range is twice that
// (24690), with its position at scale_max.
TEST_F(MonthDataTest, reading_a_file_fills_matrix_grid_and_scale_bar) {
    start_complete();
    model->month.procopenveskfile(write_sample("old/Dupont_072026vesk.TXT"));
    EXPECT_EQ(prog().matrix, sample);
    const auto& grid = win().vesk_data.StringGrid1;
    EXPECT_EQ(grid.cell(5, 2), "57");
    EXPECT_EQ(grid.cell(1, 1), "3");
    EXPECT_EQ(grid.cell(2, 1), "-1");
    EXPECT_EQ(grid.cell(14, 11), "0");
    EXPECT_EQ(grid.cell(31, 0), "31");
    EXPECT_EQ(prog().scale_max, 12345);
    EXPECT_EQ(win().chart.ScrollBar1.max, 24690);
    EXPECT_EQ(win().chart.ScrollBar1.position, 12345);
}

// A month with only unknown hours still gets scale 1, with range 2 and position 1, so the bar
// never has a zero range.
TEST_F(MonthDataTest, a_month_without_counts_gives_scale_one) {
    start_complete();
    data::MonthMatrix empty;
    empty.clear();
    app::Observer observer = prog().observer;
    data::write_monthly_file(path("empty.TXT"), empty, "jul", observer);
    model->month.procopenveskfile(path("empty.TXT"));
    EXPECT_EQ(prog().scale_max, 1);
    EXPECT_EQ(win().chart.ScrollBar1.max, 2);
    EXPECT_EQ(win().chart.ScrollBar1.position, 1);
}

// A missing file gives one error naming it, and the previously loaded matrix and grid stay as they
// were.
TEST_F(MonthDataTest, a_missing_file_is_reported_and_changes_nothing) {
    start_complete();
    model->month.procopenveskfile(write_sample("a.TXT"));
    ui.messages.clear();
    model->month.procopenveskfile(path("missing.TXT"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    EXPECT_NE(ui.messages[0].text.find("missing.TXT"), std::string::npos);
    EXPECT_EQ(prog().matrix, sample);
    EXPECT_EQ(win().vesk_data.StringGrid1.cell(5, 2), "57");
}

// The chart page's month and year are copied to the data page with the month zero-padded ("3"
// gives "03"). They name both files as Dupont_MMYYYY. Changing them also empties the matrix and
// grid and stops the live update timer.
TEST_F(MonthDataTest, chart_page_selectors_mirror_name_and_clear) {
    start_complete();
    model->month.procopenveskfile(write_sample("a.TXT"));
    model->month.ComboBox2Change("2021");
    model->month.ComboBox1Change("3");
    EXPECT_EQ(win().chart.ComboBox1.text, "3");
    EXPECT_EQ(win().chart.ComboBox2.text, "2021");
    EXPECT_EQ(win().vesk_data.ComboBox3.text, "03");
    EXPECT_EQ(win().vesk_data.ComboBox4.text, "2021");
    EXPECT_EQ(prog().monthly_file_name, "Dupont_032021vesk.TXT");
    EXPECT_EQ(prog().png_name, "Dupont_032021.png");
    EXPECT_EQ(win().chart.veskname.text, "Dupont_032021vesk.TXT");
    data::MonthMatrix cleared;
    cleared.clear();
    EXPECT_EQ(prog().matrix, cleared);
    expect_grid_empty();
    EXPECT_FALSE(win().timers.timer_update_vesk_live.enabled);
}

// The data page's selectors also pad and rename, but they leave the loaded month in place. Only
// the chart copy is padded, while the data page's own box keeps "3".
TEST_F(MonthDataTest, data_page_selectors_mirror_and_name_but_keep_the_month) {
    start_complete();
    model->month.procopenveskfile(write_sample("a.TXT"));
    model->month.ComboBox4Change("2021");
    model->month.ComboBox3Change("3");
    EXPECT_EQ(win().chart.ComboBox1.text, "03");
    EXPECT_EQ(win().chart.ComboBox2.text, "2021");
    EXPECT_EQ(win().vesk_data.ComboBox3.text, "3");
    EXPECT_EQ(prog().monthly_file_name, "Dupont_032021vesk.TXT");
    EXPECT_EQ(prog().matrix, sample);
    EXPECT_EQ(win().vesk_data.StringGrid1.cell(5, 2), "57");

    // Texts that are not numbers count as 0.
    model->month.ComboBox3Change("Month");
    EXPECT_EQ(win().chart.ComboBox1.text, "00");
    EXPECT_EQ(prog().monthly_file_name, "Dupont_002021vesk.TXT");
}

// Button4 resets both pairs of selectors to their placeholder texts, empties the name label, and
// sets each cell to unknown. The day header row and scale_max (12345) stay.
TEST_F(MonthDataTest, clear_empties_matrix_grid_selectors_but_keeps_the_scale) {
    start_complete();
    model->month.procopenveskfile(write_sample("old/Dupont_072026vesk.TXT"));
    model->month.ComboBox3Change("7");
    model->month.Button4Click();
    EXPECT_EQ(win().chart.veskname.text, "");
    EXPECT_EQ(win().chart.ComboBox1.text, "Month");
    EXPECT_EQ(win().vesk_data.ComboBox3.text, "Month");
    EXPECT_EQ(win().chart.ComboBox2.text, "Year");
    EXPECT_EQ(win().vesk_data.ComboBox4.text, "Year");
    expect_grid_empty();
    EXPECT_EQ(win().vesk_data.StringGrid1.cell(7, 0), "7");
    EXPECT_EQ(prog().matrix.at(5, 1), -1);
    EXPECT_EQ(prog().scale_max, 12345);
}

TEST_F(MonthDataTest, save_after_clear_names_the_files_with_the_placeholder_texts) {
    start_complete();
    model->month.Button6Click();
    model->month.Button3Click();
    const auto file = path("vesk/Dupont_MonthYearvesk.TXT");
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(std::filesystem::exists(path("img/Dupont_MonthYear.png")));
    EXPECT_EQ(prog().monthly_file_name, "Dupont_MonthYearvesk.TXT");
    EXPECT_EQ(prog().png_name, "Dupont_MonthYear.png");
    EXPECT_EQ(win().chart.veskname.text, "Dupont_MonthYearvesk.TXT");
    const auto lines = text::read_lines(file);
    ASSERT_EQ(lines.size(), 49u);
    EXPECT_EQ(lines[0].substr(0, 3), "jul");  // not a month: the clock's month decides
    for (int day = 1; day <= 31; ++day) {
        std::string cells;
        for (int h = 0; h < 24; ++h) cells += "??? |";
        EXPECT_NE(lines[day].find(cells), std::string::npos) << lines[day];
    }
    EXPECT_EQ(lines[32], "[Observer]Jean Dupont");
    EXPECT_EQ(lines[35],
              "[Longitude]004\xB0"
              "5007 E");
    // The process bar is back at 0 once the save ends.
    EXPECT_EQ(win().processbar.position, 0);
    // The page showed the latitude degrees as two digits; the saved month keeps three.
    EXPECT_EQ(prog().observer.lat_deg, "045");
}

// Nothing is counted at start-up: a Save before any load writes unknown hours, as the empty
// grid shows them, never a month of hours counted without meteors.
TEST_F(MonthDataTest, save_right_after_start_up_writes_unknown_hours) {
    start_complete();  // clock: July 2026
    expect_grid_empty();
    model->month.ComboBox3Change("7");
    model->month.ComboBox4Change("2026");
    // A month saved before anything was loaded must read back as all unknown.
    model->month.Button3Click();
    data::MonthMatrix saved;
    data::read_monthly_file(path("vesk/Dupont_072026vesk.TXT"), saved);
    data::MonthMatrix unknown;
    unknown.clear();
    EXPECT_EQ(saved, unknown);
    // Day 1's line holds no zero count, so the unknown hours were not written as counted hours
    // without meteors.
    EXPECT_EQ(text::read_lines(path("vesk/Dupont_072026vesk.TXT"))[1].find(" 0  "),
              std::string::npos);
}

// Month "5" names the file 05. Its first bytes spell the month, here "may", and reading it back
// gives the sample exactly.
TEST_F(MonthDataTest, save_names_the_file_by_the_selectors_and_twice_gives_the_same_bytes) {
    start_complete();
    model->month.procopenveskfile(write_sample("a.TXT"));
    model->month.ComboBox4Change("2021");
    model->month.ComboBox3Change("5");
    model->month.saveveskbtClick();
    // "5" picked from the list names the file for 05, as the label shows.
    const auto file = path("vesk/Dupont_052021vesk.TXT");
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(win().chart.veskname.text, "Dupont_052021vesk.TXT");
    EXPECT_TRUE(std::filesystem::exists(path("img/Dupont_052021.png")));
    const std::string first = read_bytes(file);
    EXPECT_EQ(first.substr(0, 3), "may");
    data::MonthMatrix back;
    data::read_monthly_file(file, back);
    EXPECT_EQ(back, sample);

    // Saving a second time through Button3 gives the same bytes, so a save does not depend on what
    // was saved before.
    model->month.Button3Click();
    EXPECT_EQ(read_bytes(file), first);
}

// Each slash of a typed month becomes an underscore, so "../../x" stays part of the file name
// inside vesk. Nothing is written above the test folder.
TEST_F(MonthDataTest, a_typed_selector_text_cannot_leave_the_vesk_folder) {
    start_complete();
    model->month.ComboBox3Change("../../x");
    model->month.Button3Click();
    EXPECT_TRUE(std::filesystem::exists(path("vesk/Dupont_.._.._xYearvesk.TXT")));
    EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "xYearvesk.TXT"));
}

// With the vesk folder removed, the count file cannot be written. One error is reported, and the
// PNG is still written to img.
TEST_F(MonthDataTest, a_failed_save_is_reported) {
    start_complete();
    model->month.Button6Click();
    std::filesystem::remove_all(path("vesk"));
    ui.messages.clear();
    model->month.Button3Click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    EXPECT_TRUE(std::filesystem::exists(path("img/Dupont_MonthYear.png")));
}

}  // namespace
}  // namespace skyquilt::model::testing

namespace skyquilt::model::testing {
namespace {

// A successful month save gives one Note naming both files by their relative paths. The observer
// save names OBSERVER.INI by its full path.
TEST_F(ModelTest, saving_says_what_it_wrote_and_a_failed_save_says_why) {
    start_complete();
    model->month.ComboBox3Change("3");
    model->month.ComboBox4Change("2026");
    model->month.Button3Click();
    EXPECT_EQ(ui.count("Saved vesk/Dupont_032026vesk.TXT and img/Dupont_032026.png"), 1u);
    const auto note = std::find_if(ui.messages.begin(), ui.messages.end(),
                                   [](const Message& m) { return m.text.starts_with("Saved"); });
    EXPECT_EQ(note->kind, MessageKind::Note);

    model->station.save_obsClick();
    EXPECT_EQ(ui.count("Saved " + path("OBSERVER.INI").string()), 1u);

    // The month's file cannot be written: an error naming it, and no "Saved".
    std::filesystem::remove_all(path("vesk"));
    skyquilt::testing::write_bytes(path("vesk"), "not a folder");
    ui.messages.clear();
    model->month.Button3Click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    EXPECT_NE(ui.messages[0].text.find("Dupont_032026vesk.TXT"), std::string::npos)
        << ui.messages[0].text;
}

}  // namespace
}  // namespace skyquilt::model::testing
