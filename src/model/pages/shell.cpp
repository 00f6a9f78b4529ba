// Start-up, closing and page changes of the main window.
#include "model/pages/shell.hpp"

#include <algorithm>
#include <system_error>

#include "core/chart/canvas.hpp"
#include "core/chart/export.hpp"
#include "core/files/atomic_file.hpp"
#include "core/platform/os_file.hpp"
#include "core/station/event_log.hpp"
#include "core/station/live_record.hpp"
#include "core/station/observer.hpp"
#include "core/station/program_options.hpp"
#include "core/station/settings.hpp"
#include "model/choice_lists.hpp"
#include "model/live/live_guard.hpp"
#include "model/model_options.hpp"
#include "model/pages/chart_view.hpp"
#include "model/pages/internet_page.hpp"
#include "model/pages/links.hpp"
#include "model/pages/month_data.hpp"
#include "model/pages/station_form.hpp"
#include "model/platform.hpp"

namespace skyquilt::model::pages {

namespace {

constexpr const char* kSettingsFile = "COLOR.INI";
constexpr const char* kObserverFile = "OBSERVER.INI";

bool is_folder(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_directory(p, ec);
}

}  // namespace

void Shell::FormCreate() {
    handle([&] {
        program().settings.os_name = app::os_name();
        window().chart.led2 = Lamp{};
        window().hrofft.led1 = Lamp{};
        window().menu.AllVESKfiles1.enabled = false;
        program().scale_max = -1;
        // Nothing is counted yet: the empty grid stands for unknown hours, and a Save before
        // any load writes them as unknown, never as hours counted without meteors.
        program().matrix.clear();
        program().settings.working_folder = app::path_text(program().start_folder);
        program().settings.source_folder = program().settings.working_folder;
        month_data().write_grid_headings();
        chart_view().prepare_pictures();
        program().observer.name_for_files = "Name";
        set_year_lists();
        if (!create_sub_folders(program().start_folder)) return;
        // Temporary files left by a write that was killed (a power cut) are of no use.
        for (const char* sub : {"", "data", "img", "vesk"})
            text::remove_stale_temporaries(program().start_folder / sub);
        write_default_files();
        if (!read_settings_and_observer()) return;
        // UPLOAD.INI lies in the working folder, which COLOR.INI may have moved.
        if (program().working_folder() != program().start_folder)
            text::remove_stale_temporaries(program().working_folder());
        if (window().internet.no_internet.checked)
            internet_page().set_upload_controls_enabled(false);
        read_clock();
        window().hrofft.Image2 = Picture{};
        const auto no_file = working_path("no_file.png");
        window().hrofft.Image1 = Picture{};
        // A first start has no HROFFT placeholder picture yet: like the settings files, it
        // gets a default one (black, the size of a spectrogram) instead of an error box.
        if (!app::file_exists(no_file))
            chart::write_png(no_file, chart::Canvas(630, 400, chart::kBlack));
        window().hrofft.Image1.file = no_file;
        // The placeholder is black: say in words why, until HROFFT's live mode shows a picture.
        window().hrofft.Image1.missing_text = "No HROFFT picture yet: start Live > HROFFT";
        // Last: the server's settings, and a word at once when others can read its password.
        internet_page().load_server_settings();
        tell_failed_start();
    });
}

void Shell::tell_failed_start() {
    // A live start at logon or by a service that failed had nobody watching its console: its
    // reason, kept in the event log, is told at the next start until live mode runs again.
    const app::DateTime now = program().options.clock_ut ? clock().now_ut() : clock().now();
    const auto failed =
        app::unanswered_failed_start(program().working_folder(), {now.year, now.month});
    if (failed) note("Live mode did not start on " + failed->minute + ": " + failed->reason);
}

void Shell::FormShow() { run_show_handler(window().page); }

void Shell::FormClose() {
    handle([&] {
        save_settings();
        save_observer();
    });
    live_guard().release();
}

void Shell::FormDestroy() { FormClose(); }

void Shell::show_page(Page page) {
    if (window().page == page) return;
    if (window().page == Page::observerp) station_form().observerpExit();
    window().page = page;
    run_show_handler(page);
}

void Shell::run_show_handler(Page page) {
    switch (page) {
        case Page::observerp:
            station_form().observerpShow();
            break;
        case Page::TabSheet1:
            month_data().TabSheet1Show();
            break;
        case Page::skyquilt:
            chart_view().skyquiltShow();
            break;
        case Page::HROFFT_tab:
            HROFFT_tabShow();
            break;
        case Page::internet_sheet:
            internet_page().internet_sheetShow();
            break;
    }
}

void Shell::HROFFT_tabShow() {
    handle([&] {
        refresh_os_name();
        auto& net = window().internet;
        const bool no_source = net.ftp_no_live.visible;
        net.save_jpg_ftp.enabled = !no_source;
        net.ftp_start.enabled = !no_source;
        net.jpgeveryday.enabled = !no_source;
        if (no_source) inform("Please select Live HROFFT processing !");
    });
}

void Shell::refresh_os_name() { program().settings.os_name = app::os_name(); }

bool Shell::is_process_running(std::string_view executable) {
    return model::is_process_running(processes(), executable);
}

bool Shell::save_settings() {
    // A start-up that stopped holds the built-in settings, not the user's: writing them
    // would lose the user's file.
    if (program().startup_abandoned) return false;
    app::Settings s = program().settings;
    const auto& page = window().internet;
    s.connection = page.ftp_modem.checked ? app::Connection::Modem
                   : page.ftp_dsl.checked ? app::Connection::Dsl
                                          : app::Connection::NoInternet;
    s.period = page.ftp_10mn.checked     ? app::Period::TenMinutes
               : page.ftp_hourly.checked ? app::Period::Hourly
               : page.ftp_12h.checked    ? app::Period::TwelveHours
               : page.ftp_6h.checked     ? app::Period::SixHours
                                         : app::Period::Daily;
    program().settings = s;
    app::save_settings(working_path(kSettingsFile), s);
    return true;
}

bool Shell::save_observer() {
    if (program().startup_abandoned) return false;
    app::save_observer(working_path(kObserverFile), program().observer,
                       program().settings.live_source, program().settings.os_name);
    return true;
}

std::string Shell::not_saved_reason(const std::string& file) const {
    return file + " not saved: the start-up stopped (" + startup_stop_message_ +
           "). Your files are kept as they are until the program starts fully.";
}

void Shell::set_year_lists() {
    const int last = std::max(2019, clock().now().year + 1);
    window().chart.ComboBox2.items = year_items(last);
    window().vesk_data.ComboBox4.items = year_items(last);
}

// Looked for first in the current directory, before COLOR.INI may move the working folder
// elsewhere, then in that folder. A sub-folder that cannot be created stops the start-up.
bool Shell::create_sub_folders(const std::filesystem::path& working_folder) {
    for (const char* name : {"data", "img", "vesk"}) {
        const auto folder = working_folder / name;
        if (is_folder(folder)) continue;
        std::error_code ec;
        std::filesystem::create_directory(folder, ec);
        if (ec || !is_folder(folder)) {
            // Written with the system's own separator: \data\ on Windows.
            const std::string separator =
                app::path_text(std::filesystem::path("/").make_preferred());
            stop_start_up("Unavailable to create " + separator + name + separator);
            return false;
        }
    }
    return true;
}

void Shell::stop_start_up(const std::string& message, bool error) {
    program().startup_abandoned = true;
    startup_stop_message_ = message;
    if (error)
        report_error(message);
    else
        inform(message);
}

void Shell::write_default_files() {
    const auto& start = program().start_folder;
    if (!app::file_exists(start / kSettingsFile)) {
        program().settings.source_folder = program().settings.working_folder;
        app::write_default_settings(working_path(kSettingsFile), program().settings.working_folder,
                                    program().settings.source_folder, program().settings.os_name);
    }
    if (!app::file_exists(start / kObserverFile)) {
        program().settings.source_folder = program().settings.working_folder;
        app::write_default_observer(working_path(kObserverFile),
                                    program().observer.email_scrambled);
    }
}

// A settings file that is there but cannot be read (another account's file, a named pipe)
// stops the start-up: carrying on with the built-in values would write them over the
// user's file at the next save. Only a missing file gets the defaults.
bool Shell::read_settings_and_observer() {
    try {
        return read_settings_files();
    } catch (const std::exception& e) {
        stop_start_up(e.what(), true);
        return false;
    }
}

bool Shell::read_settings_files() {
    std::error_code ec;
    app::Settings loaded = app::load_settings(working_path(kSettingsFile), program().settings);
    if (options().start_folder_is_working_folder)
        loaded.working_folder = app::path_text(program().start_folder);
    // A working folder that no longer exists (the program's folder was moved) would make
    // every later read and write fail: keep working in the current directory instead.
    if (!is_folder(loaded.working_folder)) {
        inform("The working folder \"" + loaded.working_folder +
               "\" named in COLOR.INI does not exist; working in \"" +
               app::path_text(program().start_folder) + "\" instead.");
        loaded.working_folder = app::path_text(program().start_folder);
    }
    if (!std::filesystem::equivalent(loaded.working_folder, program().start_folder, ec))
        loaded = read_redirected_settings(loaded);
    apply_settings(loaded);
    program().options = app::load_program_options(working_path(app::kProgramOptionsFile));
    if (!program().options.live_file.empty()) {
        // A folder from before the live record: its start moves there, once.
        try {
            app::carry_over_live_start(program().working_folder());
            program().options.live_file.clear();
        } catch (const std::exception& e) {
            report_error(e.what());
        }
    }
    if (options().clock_ut) program().options.clock_ut = *options().clock_ut;
    station_form().show_program_options();
    links().load_settings();
    // A working folder elsewhere is set up as the current directory was at a first start.
    if (!create_sub_folders(loaded.working_folder)) return false;
    if (!app::file_exists(working_path(kObserverFile)))
        app::write_default_observer(working_path(kObserverFile),
                                    program().observer.email_scrambled);
    program().observer = app::load_observer(working_path(kObserverFile));
    return true;
}

// COLOR.INI of the current directory sends the window to another folder, where every save
// writes it: the choices are read back from there, or they would revert at each start. The
// folder stays the one the first file named, whatever the second names.
app::Settings Shell::read_redirected_settings(const app::Settings& first) {
    const std::filesystem::path folder = first.working_folder;
    note("COLOR.INI sends the window to work in " + first.working_folder);
    if (!app::file_exists(folder / kSettingsFile)) return first;
    app::Settings loaded = app::load_settings(folder / kSettingsFile, first);
    loaded.working_folder = first.working_folder;
    return loaded;
}

void Shell::apply_settings(const app::Settings& s) {
    program().settings = s;
    auto& page = window().internet;
    page.no_internet.checked = s.connection == app::Connection::NoInternet;
    page.ftp_modem.checked = s.connection == app::Connection::Modem;
    page.ftp_dsl.checked = s.connection == app::Connection::Dsl;
    page.ftp_10mn.checked = s.period == app::Period::TenMinutes;
    page.ftp_hourly.checked = s.period == app::Period::Hourly;
    page.ftp_daily.checked = s.period == app::Period::Daily;
    page.ftp_12h.checked = s.period == app::Period::TwelveHours;
    page.ftp_6h.checked = s.period == app::Period::SixHours;
    page.ftp_hour.text = s.ftp_hour_text;
    if (s.jpg_every_day == "YES") page.jpgeveryday.checked = true;
}

}  // namespace skyquilt::model::pages
