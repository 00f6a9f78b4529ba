// The pieces every live cycle shares, whatever its source: the lamp, the minute step and the
// upload's arming, the live timers and the menu banner, the month's file names, the live
// record, a failure reported once, and the silence warning.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/data/month_files.hpp"
#include "core/data/month_matrix.hpp"
#include "core/sources/year_month.hpp"
#include "core/station/live_record.hpp"
#include "model/live_state.hpp"
#include "model/subsystem.hpp"

namespace skyquilt::model {
struct LiveSourceKind;
}  // namespace skyquilt::model

namespace skyquilt::model::live {

// A month as one number (year * 12 + month - 1), to compare and step months.
int month_key(sources::YearMonth m);
sources::YearMonth from_month_key(int key);

class LiveCycle : public Subsystem {
  public:
    explicit LiveCycle(Model& model) : Subsystem(model) {}

    // The lamp led2: grey becomes red, red becomes grey, any other colour stays.
    void blink_lamp();
    // At a new clock minute: the minute on ftp_live_bar and, when the minute just ended was
    // 4, 14, ..., 54 and a connection is configured, the upload armed. Remembers the minute.
    void minute_step(int minute);
    // Arms Timer_transfer: the upload period decides when it fires.
    void arm_upload();
    void stop_live_timers();
    // The start every live source shares: the transfer counters back to 0, the live timers
    // stopped, the source, its folder and the method in the settings, an empty month, the
    // settings saved.
    void begin(const LiveSourceKind& kind, const std::filesystem::path& chosen);
    // Enables the timer of the live source named in the settings; none for other names.
    void enable_live_source_timer();
    // The menus Live1 and OpenVESKFile1 give way to the banner.
    void show_banner(const std::string& banner);
    // The four selectors show the current date fields' month and year.
    void set_selectors_to_date();
    // The monthly count file, PNG and JPEG names of the current date fields' month.
    void name_month_files();
    std::filesystem::path monthly_file_path();
    // Says what the refresh saved (a note, never a box): the month's count file when its bytes
    // changed (`count_file_written`), the chart PNG when its bytes changed, or that its export
    // failed (whose reason was reported once). A refresh that changed nothing says nothing.
    void note_saved(bool count_file_written);
    // The silence warning. The month's counts were read: the end of the last hour with a count
    // above 0 is when the last data ended (the start of live mode when the month has none).
    void note_counts();
    // The counts of another month were brought in (the ended month's last hours, read again
    // at the new month's first refreshes): they end a silence too.
    void note_counts_of(const data::MonthMatrix& matrix, sources::YearMonth month);
    // Data arrived now (HROFFT: a picture processed).
    void note_data_now();
    // After each live tick, once the tick's refresh has read what came: the warning once N
    // hours passed without data. Checked before the refresh, the hour just ended would count
    // as missing although its line is there to be read.
    void check_silence();

    // The live record (LIVE.INI in the working folder) as a start finds it, when it names a
    // month brought in.
    std::optional<app::LiveRecord> recorded();
    // Keeps what live mode brought in last; written only when the source, month or day
    // changed. A failure is reported once and live mode goes on.
    void record(const std::string& source, sources::YearMonth month, int day,
                const std::string& picture = {});
    // A live start, to resume after a restart; and live mode stopped or another file opened:
    // nothing to resume. Throw std::runtime_error naming the file when it cannot be written.
    void record_start(const std::filesystem::path& chosen);
    void record_stop();

    // Reports a failure of a live refresh once; the same failure again stays silent until
    // a refresh succeeds.
    void report_once(const std::string& problem);
    // Brings the window's live status line up to date (at each minute step).
    void update_status_line();

    // The files of `month` in the working folder, and its monthly count file.
    data::MonthFiles files_of_month(sources::YearMonth month);
    std::filesystem::path file_of_month(sources::YearMonth month);

  private:
    // The silence's alert: its text, and its end (silent since `since`).
    std::string silence_text(const data::EmptyHours& empty, std::int64_t since);
    void silence_ended(std::optional<std::int64_t> since);
    // Data is known up to `last` (naive milliseconds of the program clock).
    void note_data_until(std::int64_t last);
    // The record as this run last wrote it, else as the folder keeps it.
    app::LiveRecord kept_record();
    void write_record(const app::LiveRecord& r);
};

}  // namespace skyquilt::model::live
