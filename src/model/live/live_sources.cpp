// Live mode of the text-file sources and the pieces every live cycle shares.
#include "model/live/live_sources.hpp"

#include <string>
#include <system_error>

#include "core/chart/export.hpp"
#include "core/data/monthly_file.hpp"
#include "core/platform/file_lock.hpp"
#include "core/platform/os_file.hpp"
#include "core/sources/manalyzer_importer.hpp"
#include "core/sources/meteorv8_importer.hpp"
#include "core/sources/msd_importer.hpp"
#include "core/sources/spectrum_lab_importer.hpp"
#include "model/live/alerts.hpp"
#include "model/live/catch_up.hpp"
#include "model/live/live_cycle.hpp"
#include "model/live/live_guard.hpp"
#include "model/live/rollover.hpp"
#include "model/live_source_kind.hpp"
#include "model/pages/chart_view.hpp"
#include "model/pages/month_data.hpp"
#include "model/pages/shell.hpp"
#include "model/pages/station_form.hpp"
#include "model/scheduler.hpp"

namespace skyquilt::model::live {

namespace {

// The source's row of the live source table.
const LiveSourceKind& kind_of(TextSource source) {
    static const char* const names[] = {"manalyzer", "msd", "spectrumlab", "meteorv8"};
    return *live_source_by_cli_name(names[static_cast<int>(source)]);
}

// The open dialog's filter text, before the pattern.
const char* filter_text(TextSource source) {
    static const char* const texts[] = {"mhdata files (", ".hor files (", ".dat files (",
                                        ".sta files ("};
    return texts[static_cast<int>(source)];
}

// "VESK-" + six digits + ".dat": a Spectrum Lab monthly data file of some month.
bool is_monthly_data_name(const std::filesystem::path& file) {
    const std::string name = app::path_text(file.filename());
    if (name.size() != 15 || name.compare(0, 5, "VESK-") != 0 || name.compare(11, 4, ".dat") != 0)
        return false;
    for (std::size_t i = 5; i < 11; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

}  // namespace

std::string info_name(TextSource source) { return std::string(kind_of(source).settings_name); }

namespace {

// The dialog's pattern for the source, from today's date.
std::string pattern(TextSource source, const app::DateTime& now) {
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

}  // namespace

// ---- Start ----------------------------------------------------------------------------

void LiveSources::MAnalyzerfile1Click() { start(TextSource::MAnalyzer); }
void LiveSources::MSD1Click() { start(TextSource::Msd); }
void LiveSources::SpectrumLab1Click() { start(TextSource::SpectrumLab); }
void LiveSources::Meteorv801Click() { start(TextSource::MeteorV8); }

void LiveSources::start(TextSource source) {
    handle([&] {
        if (!live_guard().may_start()) return;
        shell().refresh_os_name();
        read_clock();
        live_cycle().name_month_files();
        program().live.last_hour = program().date.now.hour;
        const std::string p = pattern(source, program().date.now);
        OpenFileRequest request{OpenDialog::dialogopen, filter_text(source) + p + ")", p,
                                program().settings.source_folder};
        request_open_file(request,
                          [this, source](const auto& chosen) { start_chosen(source, chosen); });
    });
}

void LiveSources::start_chosen(TextSource source,
                               const std::optional<std::filesystem::path>& chosen) {
    bool started = false;
    if (chosen && live_guard().take())
        handle([&] {
            begin_live(source, *chosen);
            started = true;
        });
    handle([&] {
        window().processbar.position = 0;
        if (chosen && !started) chart_view().mute_no_data_warning_once();
        shell().show_page(Page::skyquilt);
    });
}

void LiveSources::begin_live(TextSource source, const std::filesystem::path& chosen) {
    const text::FolderLock lock(program().working_folder() /
                                data::kCountFolder);  // as for the hourly refresh
    const LiveSourceKind& kind = kind_of(source);
    auto& live = program().live;
    if (source == TextSource::MAnalyzer) live.manalyzer_path = chosen;
    live_cycle().begin(kind, chosen);

    const app::DateTime now = program().date.now;
    const sources::YearMonth month{now.year, now.month};
    if (source == TextSource::MeteorV8)
        live.meteorv8_day_key = sources::meteorv8_day_key(now.day, month);
    catch_up().at_start(source, month, now.day);
    // Imported aside: a failed import leaves the month's file as it was. Spectrum Lab's start
    // reads the file chosen when its name is not one of the monthly VESK-YYYYMM.dat files
    // (a resume names the one of its own start, maybe of an ended month); the refreshes read
    // the month's own file.
    const bool own_name = source == TextSource::SpectrumLab && !is_monthly_data_name(chosen);
    live.source_stamps = source_stamps(source);
    data::MonthMatrix counts = import_month(source, month, now.day, own_name ? chosen : "");
    keep_counted(source, month, now.day, counts, own_name ? chosen : "");
    record_import(source, month, now.day);
    program().matrix = counts;
    live.imported_month = month_key(month);
    live.imported_day = now.day;
    live.source_problem.clear();

    if (!kind.banner.empty()) {
        window().chart.Label11.visible = false;
        window().chart.ComboBox1.enabled = false;
        window().chart.ComboBox2.enabled = false;
        live_cycle().show_banner(std::string(kind.banner));
    }
    live_cycle().set_selectors_to_date();
    program().current_month = true;
    live_cycle().name_month_files();
    const bool written = write_current_month(month, counts);
    // A start reads the month back as any later visit would: its "load" tells the month in
    // process.
    month_data().load_month(live_cycle().monthly_file_path());
    window().chart.veskname.text = program().monthly_file_name;
    live_cycle().note_saved(written);
    live.last_data_ms.reset();
    live.silent = false;
    live_cycle().note_counts();
    // The month in process is this month: the first refresh must not take the start for a
    // month change.
    program().month_in_process = now.month;
    window().timers.*(kind.timer) = Timer{(window().timers.*(kind.timer)).interval_ms, true};
    live_guard().refreshed(true, "wrote " + app::path_text(live_cycle().monthly_file_path()));
    live_guard().started(chosen);
}

// ---- Ticks ----------------------------------------------------------------------------

void LiveSources::timer_update_manalyzerTimer() { tick(TextSource::MAnalyzer); }
void LiveSources::Timer_update_msdTimer() { tick(TextSource::Msd); }
void LiveSources::Timer_update_spectrum_labTimer() { tick(TextSource::SpectrumLab); }
void LiveSources::Timer_update_meteorv8Timer() { tick(TextSource::MeteorV8); }

void LiveSources::tick(TextSource source) {
    handle([&] {
        live_cycle().blink_lamp();
        read_clock_numbers();
        const int hour = program().date.now.hour;
        const int minute = program().date.now.minute;
        live_cycle().minute_step(minute);
        // The hour's refresh shows the month it writes: a reload just before would draw the
        // chart and write its images once more for nothing.
        const bool refresh_due = hour != program().live.last_hour;
        if (!refresh_due) ten_minute_reload(minute);
        if (source == TextSource::MAnalyzer) {
            read_clock_numbers();
            if (program().date.now.month != program().month_in_process) {
                manalyzer_month_step();
                return;
            }
        }
        if (!refresh_due) return;
        program().live.last_hour = hour;
        if (hourly_refresh(source)) reloaded_now();
    });
}

// The month's file is reloaded at the first tick of a ten-minute minute, and at its later
// ticks only when the file changed: reloading at every tick would redraw and rewrite the
// monthly JPEG sixty times a minute for nothing.
void LiveSources::ten_minute_reload(int minute) {
    if (minute % 10 != 0) return;
    auto& live = program().live;
    // The month in memory holds counts its file could not take: the file is older.
    if (live.unsaved_counts) return;
    const std::int64_t this_minute = naive_ms(program().date.now) / 60000;
    const auto file = month_file_shown();
    const auto stamp = app::file_stamp(file);
    if (!stamp) return;
    if (this_minute == live.reload_minute && stamp == live.reload_stamp) return;
    live.reload_minute = this_minute;
    live.reload_stamp = stamp;
    month_data().load_month(file);
    live_cycle().note_counts();
}

// The month's file as the date texts name it: those of the last refresh, the month in process.
std::filesystem::path LiveSources::month_file_shown() {
    const auto& d = program().date;
    return data::month_files(program().working_folder(), program().observer.name_for_files,
                             d.month_text, d.year_text)
        .count_file;
}

// The month just shown by a refresh counts as this minute's reload: later ticks of the minute
// reload only a file that changed since.
void LiveSources::reloaded_now() {
    auto& live = program().live;
    live.reload_minute = naive_ms(program().date.now) / 60000;
    live.reload_stamp = app::file_stamp(month_file_shown());
}

// MAnalyzer's month change: the ended month's file gets its last counts from the source,
// then the new month is imported, written and loaded. No rollover runs for this source.
void LiveSources::manalyzer_month_step() {
    program().month_in_process = program().date.now.month;
    hourly_refresh(TextSource::MAnalyzer);
    program().live.last_hour = program().date.now.hour;
}

bool LiveSources::hourly_refresh(TextSource source) {
    auto& live = program().live;
    // Meteor v 8's refresh reads the month's file, adds a day and writes it back: another
    // program of this station (a command-line import) must not write between. A month folder
    // that cannot be locked (gone, or not a folder) is reported once, not at every hour.
    std::optional<text::FolderLock> lock;
    try {
        lock.emplace(program().working_folder() / data::kCountFolder);
    } catch (const std::exception& e) {
        live_cycle().report_once(e.what());
        return false;
    }
    read_clock();
    live_cycle().set_selectors_to_date();
    live_cycle().name_month_files();
    catch_up().at_refresh(source);
    const app::DateTime now = program().date.now;
    const sources::YearMonth month{now.year, now.month};
    data::MonthMatrix counts;
    live.source_stamps = source_stamps(source);
    try {
        counts = import_month(source, month, now.day);
        keep_counted(source, month, now.day, counts);
    } catch (const std::exception& e) {
        live_guard().refreshed(false, e.what());
        live_cycle().report_once(e.what());
        return false;
    }
    live.imported_month = month_key(month);
    live.imported_day = now.day;
    record_import(source, month, now.day);
    if (source == TextSource::MeteorV8)
        live.meteorv8_day_key = sources::meteorv8_day_key(now.day, month);
    program().matrix = counts;
    const auto file = live_cycle().file_of_month(month);
    bool written = false;
    try {
        written = write_current_month(month, counts);
    } catch (const std::exception& e) {
        // A full disk refuses the file at every hour: one message, until a write succeeds.
        live_guard().refreshed(false, e.what());
        live_cycle().report_once(e.what());
        // The counts came all the same: the silence warning must not take them for a silence,
        // nor the ten-minute reload put the older file's counts in their place.
        live.unsaved_counts = true;
        live_cycle().note_counts();
        return false;
    }
    live.unsaved_counts = false;
    live.source_problem.clear();
    live_guard().refreshed(true, "wrote " + app::path_text(file));
    if (now.month == program().month_in_process) {
        // The month just written is the one in memory: shown without reading it back.
        month_data().show_month();
    } else {
        rollover().roll_over_month();
        program().month_in_process = now.month;
    }
    window().chart.veskname.text = program().monthly_file_name;
    live_cycle().note_saved(written);
    live_cycle().note_counts();
    return true;
}

// The month's file written when its counts changed; either way the station's log says that
// the refresh (or the start) brought the month's file up to date.
bool LiveSources::write_current_month(sources::YearMonth month, const data::MonthMatrix& counts) {
    if (month_data().write_month(month, counts)) return true;
    ui().event("write", app::path_text(live_cycle().file_of_month(month)) + " (unchanged)");
    return false;
}

std::string LiveSources::source_text(TextSource source, sources::YearMonth month, int day,
                                     const std::filesystem::path& chosen) {
    const std::filesystem::path folder = program().settings.source_folder;
    switch (source) {
        case TextSource::MAnalyzer:
            return app::path_text(program().live.manalyzer_path);
        case TextSource::Msd:
            return app::path_text(folder) + " (its .hor files)";
        case TextSource::SpectrumLab:
            return app::path_text(chosen.empty() ? folder / sources::spectrum_lab_file_name(month)
                                                 : chosen);
        case TextSource::MeteorV8:
            return app::path_text(
                folder / sources::meteorv8_file_name(sources::meteorv8_day_key(day, month)));
    }
    return {};
}

void LiveSources::keep_counted(TextSource source, sources::YearMonth month, int day,
                               data::MonthMatrix& counts, const std::filesystem::path& chosen) {
    const auto file = live_cycle().file_of_month(month);
    data::MonthMatrix written;
    written.clear();
    if (app::file_exists(file)) {
        try {
            data::read_monthly_file(file, written);
        } catch (const std::exception&) {
            written.clear();  // an unreadable file keeps nothing; its write says why
        }
    }
    const int kept = data::keep_counted_hours(counts, written);
    auto& said = program().live.shrink_warning;
    if (kept == 0) {
        if (!said.empty()) {
            live_guard().source_warning("");
            alerts().source_shrank("");
        }
        said.clear();
        return;
    }
    const std::string warning =
        source_text(source, month, day, chosen) + " no longer gives " + std::to_string(kept) +
        (kept == 1 ? " hour" : " hours") + " already counted in " + month.month_text() + "/" +
        month.year_text() + ": they keep their counts in " + app::path_text(file.filename());
    // Said once: the same source gives the same gap at every refresh until it comes back.
    if (warning == said) return;
    said = warning;
    inform(warning);  // the log keeps it as a "message" line
    live_guard().source_warning(warning);
    alerts().source_shrank(warning);
}

void LiveSources::record_import(TextSource source, sources::YearMonth month, int day) {
    live_cycle().record(info_name(source), month, source == TextSource::MeteorV8 ? day : 0);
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
            const auto file = live_cycle().file_of_month(month);
            if (app::file_exists(file)) data::read_monthly_file(file, m);
            const std::string key = sources::meteorv8_day_key(day, month);
            sources::import_meteorv8(folder / sources::meteorv8_file_name(key), key, month, m,
                                     progress);
            break;
        }
    }
    return m;
}

std::vector<std::optional<app::FileStamp>> LiveSources::source_stamps(TextSource source) {
    const std::filesystem::path folder = program().settings.source_folder;
    const app::DateTime now = program().date.now;
    const sources::YearMonth month{now.year, now.month};
    switch (source) {
        case TextSource::MAnalyzer:
            return {app::file_stamp(program().live.manalyzer_path)};
        case TextSource::Msd: {
            // The hour just finished is in today's file, or in yesterday's just after midnight.
            const auto today = std::chrono::sys_days{std::chrono::year_month_day{
                std::chrono::year{now.year}, std::chrono::month{now.month},
                std::chrono::day{now.day}}};
            const std::chrono::year_month_day yesterday{today - std::chrono::days{1}};
            return {app::file_stamp(folder / sources::msd_daily_file_name(now.day, month)),
                    app::file_stamp(folder / sources::msd_daily_file_name(
                                                 static_cast<int>(unsigned(yesterday.day())),
                                                 {static_cast<int>(yesterday.year()),
                                                  static_cast<int>(unsigned(yesterday.month()))}))};
        }
        case TextSource::SpectrumLab:
            return {app::file_stamp(folder / sources::spectrum_lab_file_name(month))};
        case TextSource::MeteorV8:
            return {app::file_stamp(
                folder / sources::meteorv8_file_name(sources::meteorv8_day_key(now.day, month)))};
    }
    return {};
}

void LiveSources::refresh_changed_source() {
    handle([&] {
        for (const TextSource source : {TextSource::MAnalyzer, TextSource::Msd,
                                        TextSource::SpectrumLab, TextSource::MeteorV8}) {
            const LiveSourceKind& kind = kind_of(source);
            if (program().settings.live_source != kind.settings_name) continue;
            if (!(window().timers.*(kind.timer)).enabled) return;  // not live
            if (!program().live.imported_month) return;
            read_clock_numbers();
            // In the new period's first two hours the ended one is read again too: its last
            // hour, written late, goes up at this slot with the months behind, even while the
            // new period's file is not there yet.
            if (program().live.ended_period) {
                // Under the count folder's lock, as at the hourly refresh.
                try {
                    const text::FolderLock lock(program().working_folder() / data::kCountFolder);
                    catch_up().at_refresh(source);
                } catch (const std::exception& e) {
                    live_cycle().report_once(e.what());
                }
            }
            if (source_stamps(source) == program().live.source_stamps) return;
            if (hourly_refresh(source)) reloaded_now();
            return;
        }
    });
}

// ---- Shared pieces --------------------------------------------------------------------

}  // namespace skyquilt::model::live
