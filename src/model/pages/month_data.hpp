// The month count matrix as the window shows it: the "VESK DATA" grid, the month and year
// selectors of both pages, Clear, the monthly file writer and the reader.
#pragma once

#include <filesystem>
#include <string>

#include "core/data/month_matrix.hpp"
#include "core/sources/year_month.hpp"
#include "model/subsystem.hpp"

namespace skyquilt::model::pages {

class MonthData : public Subsystem {
  public:
    explicit MonthData(Model& model) : Subsystem(model) {}

    void TabSheet1Show();

    // Selector changes, with the selector's new text. The chart page's pair (1, 2) also
    // clears the month and stops the monthly-file live timer.
    void ComboBox1Change(const std::string& text);
    void ComboBox2Change(const std::string& text);
    void ComboBox3Change(const std::string& text);
    void ComboBox4Change(const std::string& text);

    // Clear: Button4 and Button5 run Button4Click, Button6 runs Button6Click.
    void Button4Click();
    void Button6Click() { clear_month(); }
    // An empty month: the grid, the matrix, both pages' selectors and the chart.
    void clear_month();
    // "Save in VESK File" (Button3) and "Save in VESK File  and  PNG image File" (saveveskbt).
    void Button3Click();
    void saveveskbtClick();

    // Writes the monthly count file and the PNG of the on-screen chart, named from the
    // observer name for files and the texts of ComboBox3 and ComboBox4.
    void vesk_factoryClick();
    // Reads a monthly count file into the matrix and the grid, then cherchmax and the chart.
    void load_month(const std::filesystem::path& file);
    void procopenveskfile(const std::filesystem::path& file) { load_month(file); }
    // The one writer of the monthly count file: `matrix` as `month`'s file in vesk/, written
    // only when its bytes change (then said with a "write" event). Whether it was written.
    // Throws std::runtime_error naming the file when it cannot be written.
    bool write_month(sources::YearMonth month, const data::MonthMatrix& matrix);
    // Shows the matrix in memory: the grid, then cherchmax and tracer.
    void show_month();
    // Scale maximum from the matrix; ScrollBar1 to range 0..2m at position m.
    void cherchmax();

    // Fills the grid's heading row and column.
    void write_grid_headings();

  private:
    void selector_changed(bool chart_page);
    void clear();
    void fill_grid_from_matrix();
    bool write_count_file(const std::filesystem::path& file, const data::MonthMatrix& matrix,
                          const std::string& heading);
};

}  // namespace skyquilt::model::pages
