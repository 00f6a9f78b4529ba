// Live mode of the text-file sources and the pieces every live cycle shares.
#include "model/live_sources.hpp"

#include <string>
#include <system_error>

#include "core/chart/export.hpp"
#include "core/data/monthly_file.hpp"
#include "core/sources/manalyzer_importer.hpp"
#include "core/sources/meteorv8_importer.hpp"
#include "core/sources/msd_importer.hpp"
#include "core/sources/spectrum_lab_importer.hpp"
#include "core/text/file_lock.hpp"
#include "model/model.hpp"
#include "model/scheduler.hpp"

namespace skyquilt::model {

namespace {

constexpr Rgb kGrey{128, 128, 128};
constexpr Rgb kRed{255, 0, 0};

struct SourceInfo {
    const char* name;         // the live source as the settings store it
    const char* filter_text;  // the dialog's filter, before the pattern
    Timer Timers::*timer;
    const char* banner;  // nullptr: the menus stay as they are
};

const SourceInfo& info(TextSource source) {
    static const SourceInfo table[] = {
        {"MAnalyzer", "mhdata files (", &Timers::timer_update_manalyzer,
         "Live mode MAnalyzer is Running !"},
        {"MSD", ".hor files (", &Timers::Timer_update_msd,
         "Live mode Meteor MSD Soft is Running !"},
        {"Spectrum Lab", ".dat files (", &Timers::Timer_update_spectrum_lab,
         "Live mode Spectrum Lab is Running !"},
        {"Meteor v 8", ".sta files (", &Timers::Timer_update_meteorv8, nullptr},
    };
    return table[static_cast<int>(source)];
}

// "VESK-" + six digits + ".dat": a Spectrum Lab monthly data file of some month.
bool is_monthly_data_name(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    if (name.size() != 15 || name.compare(0, 5, "VESK-") != 0 || name.compare(11, 4, ".dat") != 0)
        return false;
    for (std::size_t i = 5; i < 11; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

}  // namespace

const char* info_name(TextSource source) { return info(source).name; }

namespace {

// The dialog's pattern for the source, from today's date.
std::string pattern(TextSource source, const DateTime& now) {
    switch (source) {
        case TextSource::MAnalyzer:
            return "*.DAT";
        case TextSource::Msd:
            return "*-" + std::to_string(now.month) + "-" + std::to_string(now.year - 2000) +
                   ".hor";
        case TextSource::SpectrumLab:
            return sources::spectrum_lab_file_name({now.year, now.month});
        case TextSource::MeteorV8:
            return sources::meteorv8_file_name(
                sources::meteorv8_day_key(now.day, {now.year, now.month}));
    }
    return "*";
}

bool file_exists(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::exists(p, ec);
}

}  // namespace

std::optional<FileStamp> stamp_of(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return std::nullopt;
    const auto time = std::filesystem::last_write_time(file, ec);
    if (ec) return std::nullopt;
    return FileStamp{size, static_cast<std::int64_t>(time.time_since_epoch().count())};
}

// ---- Start ----------------------------------------------------------------------------

void LiveSources::MAnalyzerfile1Click() { start(TextSource::MAnalyzer); }
void LiveSources::MSD1Click() { start(TextSource::Msd); }
void LiveSources::SpectrumLab1Click() { start(TextSource::SpectrumLab); }
void LiveSources::Meteorv801Click() { start(TextSource::MeteorV8); }

void LiveSources::start(TextSource source) {
    handle([&] {
        if (!model().guard.may_start()) return;
        model().shell.refresh_os_name();
        read_clock();
        name_month_files();
        program().live.last_hour = program().date.now.hour;
        const std::string p = pattern(source, program().date.now);
        OpenFileRequest request{OpenDialog::dialogopen, info(source).filter_text + p + ")", p,
                                program().settings.source_folder};
        model().request_open_file(
            request, [this, source](const auto& chosen) { start_chosen(source, chosen); });
    });
}

void LiveSources::start_chosen(TextSource source,
                               const std::optional<std::filesystem::path>& chosen) {
    if (chosen && model().guard.take()) handle([&] { begin_live(source, *chosen); });
    handle([&] {
        window().processbar.position = 0;
        model().shell.show_page(Page::skyquilt);
    });
}

void LiveSources::begin_live(TextSource source, const std::filesystem::path& chosen) {
    const text::FolderLock lock(working_path("vesk"));  // as for the hourly refresh
    const SourceInfo& s = info(source);
    auto& live = program().live;
    auto& settings = program().settings;
    model().internet.reset_transfer_counters();
    stop_live_timers();
    if (source == TextSource::MAnalyzer) live.manalyzer_path = chosen;
    settings.live_source = s.name;
    program().observer.method = s.name;
    window().observer.Edit1.text = s.name;
    settings.source_folder = chosen.parent_path().string();
    model().month.Button6Click();
    window().internet.ftp_no_live.visible = false;
    settings.source_chosen = true;
    model().shell.save_settings();

    const DateTime now = program().date.now;
    const sources::YearMonth month{now.year, now.month};
    if (source == TextSource::MeteorV8)
        live.meteorv8_day_key = sources::meteorv8_day_key(now.day, month);
    restore_ended_upload(month);
    finish_recorded(source, month, now.day);
    // Imported aside: a failed import leaves the month's file as it was. Spectrum Lab's start
    // reads the file chosen when its name is not one of the monthly VESK-YYYYMM.dat files
    // (a resume names the one of its own start, maybe of an ended month); the refreshes read
    // the month's own file.
    const bool own_name = source == TextSource::SpectrumLab && !is_monthly_data_name(chosen);
    data::MonthMatrix counts = import_month(source, month, now.day, own_name ? chosen : "");
    record_import(source, month, now.day);
    program().matrix = counts;
    live.imported_month = month_key(month);
    live.imported_day = now.day;
    live.source_problem.clear();

    if (s.banner) {
        window().chart.Label11.visible = false;
        window().chart.ComboBox1.enabled = false;
        window().chart.ComboBox2.enabled = false;
        show_banner(s.banner);
    }
    set_selectors_to_date();
    program().current_month = true;
    name_month_files();
    model().month.vesk_factoryClick();
    model().month.procopenveskfile(monthly_file_path());
    live.last_data_ms.reset();
    live.silent = false;
    note_counts();
    // The month in process is this month: the first refresh must not take the start for a
    // month change.
    program().month_in_process = now.month;
    window().timers.*(s.timer) = Timer{(window().timers.*(s.timer)).interval_ms, true};
    model().guard.refreshed(true, "wrote " + monthly_file_path().string());
    model().guard.started(chosen);
}

// ---- Ticks ----------------------------------------------------------------------------

void LiveSources::timer_update_manalyzerTimer() { tick(TextSource::MAnalyzer); }
void LiveSources::Timer_update_msdTimer() { tick(TextSource::Msd); }
void LiveSources::Timer_update_spectrum_labTimer() { tick(TextSource::SpectrumLab); }
void LiveSources::Timer_update_meteorv8Timer() { tick(TextSource::MeteorV8); }

void LiveSources::tick(TextSource source) {
    handle([&] {
        blink_lamp();
        read_clock_numbers();
        const int hour = program().date.now.hour;
        minute_step(program().date.now.minute);
        ten_minute_reload(program().date.now.minute);
        if (source == TextSource::MAnalyzer) {
            read_clock_numbers();
            if (program().date.now.month != program().month_in_process) {
                manalyzer_month_step();
                return;
            }
        }
        if (hour == program().live.last_hour) return;
        program().live.last_hour = hour;
        hourly_refresh(source);
    });
}

void LiveSources::blink_lamp() {
    Lamp& lamp = window().chart.led2;
    if (lamp.fill == kGrey) {
        lamp.fill = kRed;
    } else if (lamp.fill == kRed) {
        lamp.fill = kGrey;
    }
}

void LiveSources::minute_step(int minute) {
    auto& live = program().live;
    if (minute == live.last_minute) return;
    window().internet.ftp_live_bar.position = minute;
    if (!window().internet.no_internet.checked && live.last_minute % 10 == 4) arm_upload();
    live.last_minute = minute;
    check_silence();
    update_status_line();
}

void LiveSources::arm_upload() {
    window().timers.Timer_transfer.enabled = true;
    ui().event("upload-armed", "");
}

// The month's file is reloaded at the first tick of a ten-minute minute, and at its later
// ticks only when the file changed: reloading at every tick would redraw and rewrite the
// monthly JPEG sixty times a minute for nothing.
void LiveSources::ten_minute_reload(int minute) {
    if (minute % 10 != 0) return;
    auto& live = program().live;
    const std::int64_t this_minute = naive_ms(program().date.now) / 60000;
    const auto& d = program().date;
    const auto file =
        working_path("vesk") /
        data::monthly_file_name(program().observer.name_for_files, d.month_text, d.year_text);
    const auto stamp = stamp_of(file);
    if (!stamp) return;
    if (this_minute == live.reload_minute && stamp == live.reload_stamp) return;
    live.reload_minute = this_minute;
    live.reload_stamp = stamp;
    model().month.procopenveskfile(file);
    note_counts();
}

// MAnalyzer's month change: the ended month's file gets its last counts from the source,
// then the new month is imported, written and loaded. No rollover runs for this source.
void LiveSources::manalyzer_month_step() {
    program().month_in_process = program().date.now.month;
    hourly_refresh(TextSource::MAnalyzer);
    program().live.last_hour = program().date.now.hour;
}

void LiveSources::hourly_refresh(TextSource source) {
    auto& live = program().live;
    // Meteor v 8's refresh reads the month's file, adds a day and writes it back: another
    // program of this station (a command-line import) must not write between. A month folder
    // that cannot be locked (gone, or not a folder) is reported once, not at every hour.
    std::optional<text::FolderLock> lock;
    try {
        lock.emplace(working_path("vesk"));
    } catch (const std::exception& e) {
        report_once(e.what());
        return;
    }
    read_clock();
    set_selectors_to_date();
    name_month_files();
    catch_up(source);
    const DateTime now = program().date.now;
    const sources::YearMonth month{now.year, now.month};
    data::MonthMatrix counts;
    try {
        counts = import_month(source, month, now.day);
    } catch (const std::exception& e) {
        model().guard.refreshed(false, e.what());
        report_once(e.what());
        return;
    }
    live.imported_month = month_key(month);
    live.imported_day = now.day;
    record_import(source, month, now.day);
    if (source == TextSource::MeteorV8)
        live.meteorv8_day_key = sources::meteorv8_day_key(now.day, month);
    program().matrix = counts;
    const auto file = working_path("vesk") / program().monthly_file_name;
    try {
        model().month.vesk_factoryClick();
    } catch (const std::exception& e) {
        // A full disk refuses the file at every hour: one message, until a write succeeds.
        model().guard.refreshed(false, e.what());
        report_once(e.what());
        return;
    }
    live.source_problem.clear();
    model().guard.refreshed(true, "wrote " + file.string());
    if (now.month == program().month_in_process) {
        model().month.procopenveskfile(file);
    } else {
        model().rollover.changment_moisClick();
        program().month_in_process = now.month;
    }
    window().chart.veskname.text = program().monthly_file_name;
    note_counts();
}

void LiveSources::record_import(TextSource source, sources::YearMonth month, int day) {
    record(
        {info(source).name, month.year, month.month, source == TextSource::MeteorV8 ? day : 0, ""});
}

data::MonthMatrix LiveSources::import_month(TextSource source, sources::YearMonth month, int day,
                                            const std::filesystem::path& chosen) {
    const std::filesystem::path folder = program().settings.source_folder;
    data::MonthMatrix m;
    m.clear();
    auto progress = [this](int v) { window().processbar.position = v; };
    switch (source) {
        case TextSource::MAnalyzer:
            sources::import_manalyzer(program().live.manalyzer_path, month, m, progress);
            break;
        case TextSource::Msd:
            sources::import_msd(folder, month, m, progress);
            break;
        case TextSource::SpectrumLab:
            sources::import_spectrum_lab(
                chosen.empty() ? folder / sources::spectrum_lab_file_name(month) : chosen, month, m,
                progress);
            break;
        case TextSource::MeteorV8: {
            // One day from the day's file, over the month's other days as last written.
            const auto file = file_of_month(month);
            if (file_exists(file)) data::read_monthly_file(file, m);
            const std::string key = sources::meteorv8_day_key(day, month);
            sources::import_meteorv8(folder / sources::meteorv8_file_name(key), key, month, m,
                                     progress);
            break;
        }
    }
    return m;
}

// ---- Shared pieces --------------------------------------------------------------------

void LiveSources::stop_live_timers() {
    auto& t = window().timers;
    for (Timer* timer :
         {&t.timer_update_vesk_live, &t.timer_update_manalyzer, &t.Timer_update_msd,
          &t.Timer_update_spectrum_lab, &t.Timer_update_meteorv8, &t.Timer_live_hrofft})
        timer->enabled = false;
}

void LiveSources::enable_live_source_timer() {
    auto& t = window().timers;
    const std::string& s = program().settings.live_source;
    if (s == "VESK FILE") t.timer_update_vesk_live.enabled = true;
    if (s == "MAnalyzer") t.timer_update_manalyzer.enabled = true;
    if (s == "MSD") t.Timer_update_msd.enabled = true;
    if (s == "Spectrum Lab") t.Timer_update_spectrum_lab.enabled = true;
    if (s == "Meteor v 8") t.Timer_update_meteorv8.enabled = true;
    if (s == "HROFFT") t.Timer_live_hrofft.enabled = true;
}

void LiveSources::show_banner(const std::string& banner) {
    auto& menu = window().menu;
    menu.Live1.present = false;
    menu.OpenVESKFile1.present = false;
    menu.esp.present = true;
    menu.LiveMode.present = true;
    menu.LiveMode.text = banner;
    model().station.show_program_options();  // the clock is fixed while live mode runs
    update_status_line();
}

void LiveSources::set_selectors_to_date() {
    const auto& d = program().date;
    window().chart.ComboBox1.text = window().vesk_data.ComboBox3.text = d.month_text;
    window().chart.ComboBox2.text = window().vesk_data.ComboBox4.text = d.year_text;
}

void LiveSources::name_month_files() {
    const auto& d = program().date;
    const std::string& stem = program().observer.name_for_files;
    program().monthly_file_name = data::monthly_file_name(stem, d.month_text, d.year_text);
    program().png_name = chart::chart_png_name(stem, d.month_text, d.year_text);
    program().jpg_name = chart::monthly_jpeg_name(stem, d.month_text, d.year_text);
}

std::filesystem::path LiveSources::monthly_file_path() {
    return working_path("vesk") / program().monthly_file_name;
}

std::optional<LiveRecord> LiveSources::recorded() {
    return read_live_record(working_path("LIVE.INI"));
}

void LiveSources::record(const LiveRecord& r) {
    auto& kept = program().live.record;
    LiveRecord full = r;
    const auto& ended = program().live.ended_upload_month;
    full.ended_upload =
        ended ? from_month_key(*ended).year * 100 + from_month_key(*ended).month : 0;
    // The picture changes every ten minutes and is not worth a write of its own.
    if (kept && kept->source == full.source && kept->year == full.year &&
        kept->month == full.month && kept->day == full.day &&
        kept->ended_upload == full.ended_upload)
        return;
    try {
        write_live_record(working_path("LIVE.INI"), full);
        kept = full;
    } catch (const std::exception& e) {
        report_once(e.what());
    }
}

void LiveSources::record_ended_upload() {
    if (const auto kept = program().live.record) record(*kept);
}

void LiveSources::restore_ended_upload(sources::YearMonth month) {
    const auto r = recorded();
    if (!r || r->ended_upload <= 0) return;
    const sources::YearMonth ended{r->ended_upload / 100, r->ended_upload % 100};
    if (ended.month < 1 || ended.month > 12 || month_key(ended) >= month_key(month)) return;
    std::error_code ec;
    if (!std::filesystem::exists(file_of_month(ended), ec)) return;
    program().live.ended_upload_month = month_key(ended);
}

void LiveSources::report_once(const std::string& problem) {
    auto& live = program().live;
    if (live.source_problem == problem) return;
    live.source_problem = problem;
    report_error(problem);
}

}  // namespace skyquilt::model
