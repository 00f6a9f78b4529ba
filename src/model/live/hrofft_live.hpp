// HROFFT live mode: the start, the half-second tick that waits for each ten-minute picture,
// the processing of a new picture (month run, level files, chart, reload or rollover) and the
// ended month's last picture at a rollover.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/hrofft/month_run.hpp"
#include "model/subsystem.hpp"

namespace skyquilt::model::live {

class HrofftLive : public Subsystem {
  public:
    explicit HrofftLive(Model& model) : Subsystem(model) {}

    // Live > "HROFFT": asks for one picture of the current month, then starts.
    void HROFFT1Click();
    void Timer_live_hrofftTimer();

    // The rollover's first phase: the ended month's last picture, when its name comes up.
    void last_picture_of_month();
    // The level files and the monthly count file of the current date fields' month.
    void write_month_files();

  private:
    void start_chosen(const std::optional<std::filesystem::path>& chosen);
    void begin_live(const std::filesystem::path& chosen);
    void blink_lamps();
    // The expected picture name from the clock set back by 9.36 minutes; whether its minute
    // is a ten-minute one whose name is new (the trigger). The shared date texts and the
    // month's file names stay on the month whose chart is shown: the uploads and the chart
    // exports name their files after them, so the shifted date must not reach them.
    bool expected_name_triggers(const app::DateTime& now);
    // The month run over the picture's month and its level files and monthly count file
    // (`count_file`); nothing when a day file could not be written (reported). An ended
    // month whose count file changed is handed to the upload.
    std::optional<hrofft::MonthRunResult> run_month(const std::filesystem::path& picture,
                                                    std::filesystem::path& count_file);
    // The month run, then the page: the last picture, its strip, the live record; false when
    // the run failed.
    bool analyse_picture_month(const std::filesystem::path& picture);
    void look_for_late_pictures();
    // At a start: the month before the chosen picture's, when the live record names it, is
    // analysed once more, for the pictures the stopped run did not see.
    void finish_recorded_month(const std::filesystem::path& chosen);
    void process_picture(const std::filesystem::path& picture);
    void show_today();
};

// The picture named `expected` (ending ".PNG") with its extension in any letter case.
std::optional<std::filesystem::path> find_picture(const std::string& expected);

}  // namespace skyquilt::model::live
