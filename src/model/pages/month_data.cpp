// The month count matrix on screen: grid, selectors, Clear, writer and reader.
#include "model/pages/month_data.hpp"

#include <algorithm>
#include <cstdint>

#include "core/data/month_files.hpp"
#include "core/data/monthly_file.hpp"
#include "core/files/line_file.hpp"
#include "core/platform/os_file.hpp"
#include "core/station/observer.hpp"
#include "core/text/lenient_int.hpp"
#include "core/text/trim.hpp"
#include "core/text/zero_padded.hpp"
#include "model/pages/chart_view.hpp"
#include "model/pages/shell.hpp"

namespace skyquilt::model::pages {

namespace {

// The selector rule: the integer value, with a leading "0" below 10 ("Month" gives "00").
std::string two_digit(const std::string& text) {
    return app::zero_padded(text::lenient_int(text), 2);
}

// A selector text as it goes into a file name. A number is written as the selectors write
// it, so that "3" picked from the list names the file for 03 as the label shows; any other
// text ("Month", "Year" after a Clear) is kept, with characters unsafe in a file name
// replaced.
std::string file_name_part(const std::string& text) {
    const std::string t = text::trim(text);
    const bool number = !t.empty() && t.size() <= 9 && std::all_of(t.begin(), t.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
    if (number) return two_digit(t);
    return app::safe_file_name(text);
}

}  // namespace

void MonthData::TabSheet1Show() {
    handle([&] { shell().refresh_os_name(); });
}

void MonthData::ComboBox1Change(const std::string& text) {
    window().chart.ComboBox1.text = text;
    selector_changed(true);
}

void MonthData::ComboBox2Change(const std::string& text) {
    window().chart.ComboBox2.text = text;
    selector_changed(true);
}

void MonthData::ComboBox3Change(const std::string& text) {
    window().vesk_data.ComboBox3.text = text;
    selector_changed(false);
}

void MonthData::ComboBox4Change(const std::string& text) {
    window().vesk_data.ComboBox4.text = text;
    selector_changed(false);
}

void MonthData::selector_changed(bool chart_page) {
    handle([&] {
        auto& chart = window().chart;
        auto& data = window().vesk_data;
        ComboBox& month = chart_page ? chart.ComboBox1 : data.ComboBox3;
        ComboBox& year = chart_page ? chart.ComboBox2 : data.ComboBox4;
        ComboBox& mirror_month = chart_page ? data.ComboBox3 : chart.ComboBox1;
        ComboBox& mirror_year = chart_page ? data.ComboBox4 : chart.ComboBox2;
        if (chart_page) {
            // A month chosen on the chart page starts from an empty matrix. The clear comes
            // first so that the choice itself, its mirror and the names survive it.
            const std::string chosen_month = month.text;
            const std::string chosen_year = year.text;
            clear();
            month.text = chosen_month;
            year.text = chosen_year;
            window().timers.timer_update_vesk_live.enabled = false;
        }
        const std::string month_text = two_digit(month.text);
        const std::string year_text = two_digit(year.text);
        mirror_month.text = month_text;
        mirror_year.text = year_text;
        const std::string& stem = program().observer.name_for_files;
        program().png_name = stem + "_" + month_text + year_text + ".png";
        program().monthly_file_name = data::monthly_file_name(stem, month_text, year_text);
        chart.veskname.text = program().monthly_file_name;
    });
}

void MonthData::Button4Click() {
    handle([&] { clear(); });
}

void MonthData::clear_month() {
    handle([&] { clear(); });
}

void MonthData::Button3Click() { vesk_factoryClick(); }

void MonthData::saveveskbtClick() { vesk_factoryClick(); }

void MonthData::clear() {
    window().chart.veskname.text.clear();
    window().chart.ComboBox1.text = "Month";
    window().vesk_data.ComboBox3.text = "Month";
    window().chart.ComboBox2.text = "Year";
    window().vesk_data.ComboBox4.text = "Year";
    auto& grid = window().vesk_data.StringGrid1;
    for (int day = 1; day <= data::kDays; ++day)
        for (int hour = 0; hour < data::kHours; ++hour) grid.cell(day, hour + 1).clear();
    program().matrix.clear();
    // An empty matrix is no month's counts: the upload image keeps the current month's chart,
    // which the next load or live cycle of that month draws again.
    program().current_month = false;
    chart_view().draw_chart();
}

void MonthData::vesk_factoryClick() {
    handle([&] {
        const std::string month_text = file_name_part(window().vesk_data.ComboBox3.text);
        const std::string year_text = file_name_part(window().vesk_data.ComboBox4.text);
        auto& o = program().observer;
        const data::MonthFiles files =
            data::month_files(program().working_folder(), o.name_for_files, month_text, year_text);
        program().monthly_file_name = app::path_text(files.count_file.filename());
        chart_view().save_chart_png(month_text, year_text);
        window().chart.veskname.text = program().monthly_file_name;
        write_count_file(files.count_file, program().matrix,
                         data::heading_abbreviation(month_text, program().date.month_text));
        note("Saved vesk/" + program().monthly_file_name + " and img/" + program().png_name);
        window().processbar.position = 0;
    });
}

bool MonthData::write_month(sources::YearMonth month, const data::MonthMatrix& matrix) {
    const std::string month_text = month.month_text();
    const auto files =
        data::month_files(program().working_folder(), program().observer.name_for_files, month);
    return write_count_file(files.count_file, matrix,
                            data::heading_abbreviation(month_text, month_text));
}

bool MonthData::write_count_file(const std::filesystem::path& file, const data::MonthMatrix& matrix,
                                 const std::string& heading) {
    auto& o = program().observer;
    std::string before;
    try {
        before = text::read_file(file);
    } catch (const std::exception&) {
        before.clear();  // not written yet
    }
    const bool changed = before != data::format_monthly_file(matrix, heading, o);
    if (changed) {
        data::write_monthly_file(file, matrix, heading, o);
        ui().event("write", app::path_text(file));
    }
    // The degree texts are kept as the file shows them, for the next observer save.
    data::normalise_degrees(o);
    return changed;
}

void MonthData::load_month(const std::filesystem::path& file) {
    handle([&] {
        data::read_monthly_file(file, program().matrix);
        ui().event("load", app::path_text(file));
        show_month();
    });
}

void MonthData::show_month() {
    write_grid_headings();
    fill_grid_from_matrix();
    cherchmax();
    chart_view().draw_chart();
}

void MonthData::cherchmax() {
    const std::int32_t m = data::cherchmax(program().matrix);
    program().scale_max = m;
    auto& bar = window().chart.ScrollBar1;
    bar.max = m > INT32_MAX / 2 ? INT32_MAX : 2 * m;
    bar.position = m;
}

void MonthData::write_grid_headings() {
    auto& grid = window().vesk_data.StringGrid1;
    for (int day = 1; day <= data::kDays; ++day) grid.cell(day, 0) = std::to_string(day);
    for (int hour = 0; hour < data::kHours; ++hour) grid.cell(0, hour + 1) = std::to_string(hour);
}

void MonthData::fill_grid_from_matrix() {
    auto& grid = window().vesk_data.StringGrid1;
    for (int day = 1; day <= data::kDays; ++day)
        for (int hour = 0; hour < data::kHours; ++hour)
            grid.cell(day, hour + 1) = std::to_string(program().matrix.at(day, hour));
}

}  // namespace skyquilt::model::pages
