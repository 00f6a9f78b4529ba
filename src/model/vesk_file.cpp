// "Open VESK File": a monthly count file chosen in the open dialog, read and shown.
#include "model/vesk_file.hpp"

#include "core/chart/export.hpp"
#include "core/data/monthly_file.hpp"
#include "core/sources/month_in_path.hpp"
#include "core/text/trim.hpp"
#include "model/model.hpp"

namespace skyquilt::model {

void VeskFile::OpenVESKFile1Click() {
    handle([&] {
        OpenFileRequest request{OpenDialog::dialogopen, "VESK files (*.TXT)", "*.TXT",
                                program().settings.source_folder};
        model().request_open_file(request, [this](const auto& chosen) { open_chosen(chosen); });
    });
}

// An empty `chosen` (the dialog cancelled) changes no settings or timers: only the progress bar is
// reset and the skyquilt page shown.
void VeskFile::open_chosen(const std::optional<std::filesystem::path>& chosen) {
    handle([&] {
        if (chosen) {
            const std::filesystem::path file = *chosen;
            // The chosen file replaces any live source, so each live refresh timer is switched off
            // before the source setting changes.
            stop_live_timers();
            auto& settings = program().settings;
            settings.live_source = "VESK FILE";
            settings.source_folder = file.parent_path().string();
            model().shell.save_settings();
            model().month.Button6Click();
            // Hiding this warning lets upload_now go past its "select Live processing or VESK
            // file" check.
            window().internet.ftp_no_live.visible = false;
            settings.source_chosen = true;
            // Saved a second time so that source_chosen reaches the stored settings as well.
            model().shell.save_settings();
            window().chart.veskname.text = text::trim(file.filename().string());
            set_selectors_from_path(file.string());
            read_clock();
            const auto& d = program().date;
            // Only when the file's month and year are today's does the program treat it as the
            // current month, and derive the count file, PNG and JPEG names from the observer's
            // file stem.
            if (window().chart.ComboBox1.text == d.month_text &&
                window().chart.ComboBox2.text == d.year_text) {
                program().current_month = true;
                const std::string& stem = program().observer.name_for_files;
                program().monthly_file_name =
                    data::monthly_file_name(stem, d.month_text, d.year_text);
                program().png_name = chart::chart_png_name(stem, d.month_text, d.year_text);
                program().jpg_name = chart::monthly_jpeg_name(stem, d.month_text, d.year_text);
            }
            model().month.procopenveskfile(file);
        }
        window().processbar.position = 0;
        model().shell.show_page(Page::skyquilt);
    });
}

// The chart selectors are reset to "Month" and "Year" first, so a path with no month and year in
// it leaves no earlier file's choice behind; the data page's selectors change only when one is
// found.
void VeskFile::set_selectors_from_path(const std::string& path) {
    auto& chart = window().chart;
    auto& data = window().vesk_data;
    chart.ComboBox1.text = "Month";
    chart.ComboBox2.text = "Year";
    if (const auto found = sources::find_month_year(path)) {
        chart.ComboBox1.text = data.ComboBox3.text = found->month;
        chart.ComboBox2.text = data.ComboBox4.text = found->year;
    }
}

// The six live refresh timers, one for each live source the program can follow.
void VeskFile::stop_live_timers() {
    auto& t = window().timers;
    for (Timer* timer :
         {&t.timer_update_vesk_live, &t.timer_update_manalyzer, &t.Timer_update_msd,
          &t.Timer_update_spectrum_lab, &t.Timer_update_meteorv8, &t.Timer_live_hrofft})
        timer->enabled = false;
}

}  // namespace skyquilt::model
