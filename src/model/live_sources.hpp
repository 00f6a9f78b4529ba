// Live mode of the text-file sources (MAnalyzer, Meteor MSD Soft, Spectrum Lab, Meteor v 8):
// the start operations, the one-second ticks, the hourly refresh, and the pieces every live
// cycle shares (lamp, minute schedule, timers, menu banner, the month's file names).
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "core/data/month_matrix.hpp"
#include "core/sources/year_month.hpp"
#include "model/live_record.hpp"
#include "model/live_state.hpp"
#include "model/subsystem.hpp"

namespace skyquilt::model {

enum class TextSource { MAnalyzer, Msd, SpectrumLab, MeteorV8 };

// A month as one number (year * 12 + month - 1), to compare and step months.
int month_key(sources::YearMonth m);
sources::YearMonth from_month_key(int key);
// The live source's name as the settings keep it ("MAnalyzer", "MSD", ...).
const char* info_name(TextSource source);

class LiveSources : public Subsystem {
  public:
    explicit LiveSources(Model& model) : Subsystem(model) {}

    // The Live sub-menu's entries: each asks for the source's file, then starts.
    void MAnalyzerfile1Click();
    void MSD1Click();
    void SpectrumLab1Click();
    void Meteorv801Click();

    // The sources' one-second ticks.
    void timer_update_manalyzerTimer();
    void Timer_update_msdTimer();
    void Timer_update_spectrum_labTimer();
    void Timer_update_meteorv8Timer();

    // Shared by every live cycle.
    // The lamp led2: grey becomes red, red becomes grey, any other colour stays.
    void blink_lamp();
    // At a new clock minute: the minute on ftp_live_bar and, when the minute just ended was
    // 4, 14, ..., 54 and a connection is configured, the upload armed. Remembers the minute.
    void minute_step(int minute);
    // Arms Timer_transfer (an upload run) and says so.
    void arm_upload();
    void stop_live_timers();
    // Enables the timer of the live source named in the settings; none for other names.
    void enable_live_source_timer();
    // The menus Live1 and OpenVESKFile1 give way to the banner.
    void show_banner(const std::string& banner);
    // The four selectors show the current date fields' month and year.
    void set_selectors_to_date();
    // The monthly count file, PNG and JPEG names of the current date fields' month.
    void name_month_files();
    std::filesystem::path monthly_file_path();
    // The silence warning. The month's counts were read: the end of the last hour with a count
    // above 0 is when the last data ended (the start of live mode when the month has none).
    void note_counts();
    // Data arrived now (HROFFT: a picture processed).
    void note_data_now();
    // At a new minute: the warning once N hours passed without data.
    void check_silence();

    // The live record (LIVE.INI in the working folder) as a start finds it.
    std::optional<LiveRecord> recorded();
    // Keeps what live mode brought in last; written only when the source, month or day
    // changed. A failure is reported once and live mode goes on.
    void record(const LiveRecord& r);

    // The live record written again when the ended month waiting for the server changed.
    void record_ended_upload();
    // At a start: the ended month that a stopped run had not yet sent waits again.
    void restore_ended_upload(sources::YearMonth month);

    // Reports a failure of a live refresh once; the same failure again stays silent until
    // a refresh succeeds.
    void report_once(const std::string& problem);
    // Brings the window's live status line up to date (at each minute step).
    void update_status_line();

  private:
    void start(TextSource source);
    void start_chosen(TextSource source, const std::optional<std::filesystem::path>& chosen);
    void begin_live(TextSource source, const std::filesystem::path& chosen);
    void tick(TextSource source);
    void ten_minute_reload(int minute);
    void manalyzer_month_step();
    void hourly_refresh(TextSource source);
    // Catching up (live_catch_up.cpp). At a refresh: a new month (Meteor v 8: a new day)
    // brings in the ended one, and the refreshes of its first two hours read it again.
    void catch_up(TextSource source);
    // At a start: the ended month (Meteor v 8: every day since the recorded one) that the
    // live record names gets its last counts, which the stopped run's refreshes would have
    // given it.
    void finish_recorded(TextSource source, sources::YearMonth month, int day);
    void bring_in_since(TextSource source, LiveState::Period ended, sources::YearMonth month,
                        int day);
    void bring_in_ended(TextSource source, LiveState::Period ended);
    // Meteor v 8: the days from `first` to `last` whose files exist, each month written once.
    void bring_in_days(std::chrono::sys_days first, std::chrono::sys_days last);
    void record_import(TextSource source, sources::YearMonth month, int day);
    // The source's counts of `month` (Meteor v 8: of `day`, over the month's file as written);
    // Spectrum Lab reads `chosen` when given, else the month's own file.
    data::MonthMatrix import_month(TextSource source, sources::YearMonth month, int day,
                                   const std::filesystem::path& chosen = {});
    // Writes the month's count file when its bytes change; an ended month's changed file is
    // handed to the upload. Whether it changed.
    bool write_month(const data::MonthMatrix& matrix, sources::YearMonth month);
    // The monthly count file of `month` in the working folder.
    std::filesystem::path file_of_month(sources::YearMonth month);
};

}  // namespace skyquilt::model
