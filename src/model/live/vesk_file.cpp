// "Open VESK File": a monthly count file chosen in the open dialog, read and shown.
#include "model/live/vesk_file.hpp"

#include "core/data/monthly_file.hpp"
#include "core/platform/os_file.hpp"
#include "core/sources/month_in_path.hpp"
#include "core/text/trim.hpp"
#include "model/live/live_cycle.hpp"
#include "model/live/live_guard.hpp"
#include "model/live/rollover.hpp"
#include "model/live_source_kind.hpp"
#include "model/pages/month_data.hpp"
#include "model/pages/shell.hpp"
#include "model/scheduler.hpp"

namespace skyquilt::model::live {

void VeskFile::OpenVESKFile1Click() {
    handle([&] {
        OpenFileRequest request{OpenDialog::dialogopen, "VESK files (*.TXT)", "*.TXT",
                                program().settings.source_folder};
        request_open_file(request, [this](const auto& chosen) { open_chosen(chosen); });
    });
}

void VeskFile::open_chosen(const std::optional<std::filesystem::path>& chosen) {
    handle([&] {
        if (chosen) {
            const std::filesystem::path file = *chosen;
            live_cycle().stop_live_timers();
            live_guard().forget_start();
            program().live.followed_path.clear();
            auto& settings = program().settings;
            settings.live_source = "VESK FILE";
            settings.source_folder = app::path_text(file.parent_path());
            shell().save_settings();
            month_data().clear_month();
            window().internet.ftp_no_live.visible = false;
            settings.source_chosen = true;
            shell().save_settings();
            window().chart.veskname.text = text::trim(app::path_text(file.filename()));
            set_selectors_from_path(app::path_text(file));
            read_clock();
            // Another month's file is shown, but the upload image keeps this month's chart:
            // its JPEG goes to the server under this month's name.
            program().current_month = selectors_show_current_month();
            if (program().current_month) live_cycle().name_month_files();
            month_data().load_month(file);
        }
        window().processbar.position = 0;
        shell().show_page(Page::skyquilt);
    });
}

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

bool VeskFile::selectors_show_current_month() {
    const auto& d = program().date;
    return window().chart.ComboBox1.text == d.month_text &&
           window().chart.ComboBox2.text == d.year_text;
}

void VeskFile::AllVESKfiles1Click() {
    handle([&] {
        if (!live_guard().may_start()) return;
        shell().refresh_os_name();
        OpenFileRequest request{OpenDialog::dialogopen, "VESK files (*.TXT)", "*.TXT",
                                program().settings.source_folder};
        request_open_file(request, [this](const auto& chosen) { follow_chosen(chosen); });
    });
}

void VeskFile::follow_chosen(const std::optional<std::filesystem::path>& chosen) {
    if (chosen && live_guard().take()) handle([&] { begin_following(*chosen); });
    handle([&] {
        window().processbar.position = 0;
        shell().show_page(Page::skyquilt);
    });
}

void VeskFile::begin_following(const std::filesystem::path& file) {
    auto& live = live_cycle();
    live.begin(*live_source_by_cli_name("vesk"), file);
    program().live.followed_path = file;
    window().chart.veskname.text = text::trim(app::path_text(file.filename()));
    set_selectors_from_path(app::path_text(file));
    window().chart.Label11.visible = false;
    window().chart.ComboBox1.enabled = false;
    window().chart.ComboBox2.enabled = false;
    live.show_banner(std::string(live_source_by_cli_name("vesk")->banner));
    read_clock();
    const bool current = selectors_show_current_month();
    program().current_month = current;
    if (current) live.name_month_files();
    month_data().load_month(file);
    program().live.last_data_ms.reset();
    program().live.silent = false;
    live.note_counts();
    // A file of an earlier month is shown, but not followed: no live mode holds the folder.
    if (!current) {
        live_guard().release();
        return;
    }
    program().month_in_process = program().date.now.month;
    window().timers.timer_update_vesk_live.enabled = true;
    live_guard().refreshed(true, "reloaded " + app::path_text(file));
    live_guard().started(file);
}

void VeskFile::timer_update_vesk_liveTimer() {
    handle([&] {
        auto& live = live_cycle();
        auto& state = program().live;
        live.blink_lamp();
        read_clock_numbers();
        const app::DateTime now = program().date.now;
        if (now.minute != state.last_minute) reload_followed_each_minute();
        live.minute_step(now.minute);
        if (now.minute % 10 != 0) return;
        // The later ticks of a ten-minute minute change nothing unless the file changed.
        const std::int64_t this_minute = naive_ms(now) / 60000;
        if (this_minute == state.reload_minute &&
            app::file_stamp(state.followed_path) == state.reload_stamp)
            return;
        state.last_hour = now.hour;
        read_clock();
        live.set_selectors_to_date();
        live.name_month_files();
        // The file chosen is followed in its own folder; a new month's is the file of the
        // same name with the new month and year in it.
        state.followed_path = file_of_month(state.followed_path, program().date);
        state.reload_minute = this_minute;
        state.reload_stamp = app::file_stamp(state.followed_path);
        try {
            if (program().date.now.month == program().month_in_process) {
                std::error_code ec;
                // A name there that is no file (a folder, a named pipe) is read all the same,
                // to say why it cannot be: the same words as the minute's reload.
                if (app::file_stamp(state.followed_path) ||
                    std::filesystem::exists(state.followed_path, ec)) {
                    month_data().load_month(state.followed_path);
                } else {
                    live.report_once(not_there_yet(state.followed_path));
                    return;
                }
            } else {
                rollover().roll_over_month();
                program().month_in_process = program().date.now.month;
            }
        } catch (const std::exception& e) {
            // Said once: the ten-minute reload meets the same fault until it is mended.
            live_guard().refreshed(false, e.what());
            live.report_once(e.what());
            return;
        }
        if (app::file_stamp(state.followed_path)) state.source_problem.clear();
        live.note_counts();
        live_guard().refreshed(true, "reloaded " + app::path_text(state.followed_path));
        window().chart.veskname.text = app::path_text(state.followed_path.filename());
    });
}

void VeskFile::reload_followed_each_minute() {
    auto& state = program().live;
    std::error_code ec;
    if (!std::filesystem::exists(state.followed_path, ec)) return;
    // A followed file that became a folder, a named pipe or unreadable is said once, not at
    // every tick; the minute goes on, and the file's return is said once too.
    try {
        month_data().load_month(state.followed_path);
    } catch (const std::exception& e) {
        live_cycle().report_once(e.what());
        return;
    }
    if (!state.source_problem.empty()) {
        state.source_problem.clear();
        note(reads_again(state.followed_path));
        live_guard().refreshed(true, "reloaded " + app::path_text(state.followed_path));
    }
    live_cycle().note_counts();
}

std::filesystem::path VeskFile::file_of_month(const std::filesystem::path& followed,
                                              const DateFields& date) {
    const std::string name = app::path_text(followed.filename());
    const auto found = sources::find_month_year(name);
    if (!found) return followed;  // a name without its month: the same file all along
    const std::string old_text = found->month + found->year;
    const std::size_t at = name.rfind(old_text);
    if (at == std::string::npos) return followed;
    std::string renamed = name;
    renamed.replace(at, old_text.size(), date.month_text + date.year_text);
    return followed.parent_path() / renamed;
}

std::string VeskFile::reads_again(const std::filesystem::path& file) {
    return "The monthly count file " + app::path_text(file) + " reads again: followed as before";
}

std::string VeskFile::not_there_yet(const std::filesystem::path& file) {
    return "The monthly count file " + app::path_text(file) +
           " is not there yet: it is followed as soon as it appears";
}

}  // namespace skyquilt::model::live
