// What the live timers remember between ticks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/hrofft/live_month.hpp"
#include "core/hrofft/written_files.hpp"
#include "core/platform/file_stamp.hpp"
#include "core/station/live_record.hpp"

namespace skyquilt::model {

// HROFFT live mode: the picture names the timer waits for.
struct HrofftLiveState {
    std::string name_prefix;         // the picture folder and the first 2 or 4 characters
    std::string last_expected_name;  // of the previous ten-minute tick
    bool new_name = false;
    // Problems of the month runs already reported: a picture that cannot be read is reported
    // once, not at every processing.
    std::set<std::string> reported;
    // The months in memory by month key (year * 12 + month - 1): the current one and the
    // one before, which the first hours of a month look at again.
    std::map<int, hrofft::LiveMonth> months;
    // The level files and monthly count files as last written, so that unchanged ones are
    // not written again.
    hrofft::WrittenFiles written;
    // Whether the last month run changed the monthly count file (the refresh's note says so).
    bool count_file_written = false;
};

struct LiveState {
    int last_minute = 0;                   // shared by all live timers and the rollover
    int last_hour = 0;                     // the upload scheduler's daily hour compares with it
    std::filesystem::path manalyzer_path;  // the chosen MAnalyzer file, re-read every hour
    std::string meteorv8_day_key;          // DDMMYYYY of the day last read
    std::filesystem::path followed_path;   // the monthly count file followed ("VESK FILE")

    // The month (year * 12 + month - 1) and day of the last import, so that the first refresh
    // of a new month (or, for Meteor v 8, of a new day) reads the ended one a last time.
    std::optional<int> imported_month;
    int imported_day = 0;
    // The period that ended last (month key, and for Meteor v 8 the day): a detection program
    // may write its last hour late, so the refreshes of the new period's first two hours read
    // it again.
    struct Period {
        int month_key = 0;
        int day = 0;
    };
    std::optional<Period> ended_period;
    // The last refresh could not write the month's file: the matrix is newer than the file.
    bool unsaved_counts = false;
    // The stamps of the text source's files when they were last read.
    std::vector<std::optional<app::FileStamp>> source_stamps;
    // The source's gap last said: the hours already counted it no longer gives.
    std::string shrink_warning;
    // The last refresh failure reported: the same failure is not reported again each hour.
    std::string source_problem;
    // The failure last reported for each picture export ("jpeg", "png"), until it succeeds.
    std::map<std::string, std::string> export_problems;
    // The ten-minute reload: the minute (minutes since 1970) of the last reload and the
    // reloaded file's stamp; later ticks of that minute reload only when the file changed.
    std::int64_t reload_minute = -1;
    std::optional<app::FileStamp> reload_stamp;
    HrofftLiveState hrofft;
    // The live record as this run last wrote it: written again only when it changes.
    std::optional<app::LiveRecord> record;
    // The silence warning: when the last data ended (program clock, milliseconds on the
    // scheduler's naive scale), and whether the warning was given for this silence.
    std::optional<std::int64_t> last_data_ms;
    bool silent = false;
};

}  // namespace skyquilt::model
