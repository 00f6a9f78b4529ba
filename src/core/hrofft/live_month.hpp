// A month of pictures kept in memory between runs: what each picture gave, the results
// cache and the day files as last read or written, so that live mode's run after one new
// picture looks at that picture, writes its day file and appends to the cache, instead of
// examining the whole month again.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/hrofft/day_file.hpp"
#include "core/hrofft/echo_analysis.hpp"
#include "core/hrofft/level_files.hpp"
#include "core/hrofft/month_pictures.hpp"
#include "core/hrofft/month_run.hpp"
#include "core/hrofft/result_cache.hpp"
#include "core/platform/file_stamp.hpp"

namespace skyquilt::hrofft {

// How much of the picture folder a run examines.
enum class Look {
    // Every picture's name and stamp: a start, a run from the command line.
    everything,
    // The picture named by the request, the pictures not yet settled, and a few known ones in
    // turn (a picture rewritten in place); the folder's names are listed at the first run of
    // each hour of the pictures' clock (a picture that came after its tick, one deleted).
    expected,
    // As `expected`, and the folder's names listed now: the ended month looked at again.
    new_names,
};

class LiveMonth {
  public:
    // The month run of `request`. A memory of another month (another picture folder, data
    // folder or observer name) is dropped and the run looks at everything. Throws as
    // analyse_month; after a throw the memory is dropped, so the next run looks at
    // everything again.
    MonthRunResult run(const MonthRunRequest& request, Look look);
    // The month's day files as last read or written, for the level files and the monthly
    // count file; valid from a run's `outputs` on. Throws std::runtime_error naming a day
    // file that could not be read.
    MonthDays days() const;
    void forget();

  private:
    struct Slot {
        std::optional<MonthPicture> picture;  // as last examined
        std::optional<EchoResults> results;   // what it gave
        std::string failure;                  // or why it could not be read
        bool known_failure = false;           // the failure is the cache's, not this run's
    };
    struct Day {
        bool known = false;                   // read or written by this memory
        std::optional<app::FileStamp> stamp;  // none: there is no day file
        std::string bytes;
        std::optional<DayHours> hours;
        std::string unreadable;  // why the day file could not be read
    };

    MonthRunResult run_once(const MonthRunRequest& request, Look look);
    void begin(const MonthRunRequest& request, const PictureMonth& month);
    // Brings the slots to the folder; returns the slots to decode, in slot order.
    std::vector<int> examine(const MonthRunRequest& request, Look look);
    void examine_everything(const MonthRunRequest& request, std::vector<int>& changed);
    void examine_names(std::vector<int>& changed);
    void examine_slot(int slot, const std::vector<std::string>& paths, std::vector<int>& changed);
    void decode(const std::vector<int>& jobs, const MonthRunRequest& request,
                MonthRunResult& result);
    // Returns the day files that could not be read or written, with the reason.
    std::vector<std::string> write_day_files(const MonthRunRequest& request);
    std::vector<int> strip_ticks(int today);
    // Brings the cache to the slots (`pending`, or every slot) and appends what changed, or
    // writes it whole.
    void save_cache(const std::vector<int>& pending, bool everything, std::int64_t settled_before,
                    MonthRunResult& result);
    std::filesystem::path day_path(int day) const;

    // What the memory is of.
    std::filesystem::path data_folder_;
    std::string name_for_files_;
    std::string folder_;  // the picture folder as the request's picture gives it
    std::string stem_;    // the canonical folder and the stem name
    PictureMonth month_;
    bool valid_ = false;

    std::vector<Slot> slots_;
    std::array<Day, 31> days_;
    // The days whose results changed since their day file was last written.
    std::array<bool, 31> dirty_days_{};
    // Slots whose pictures were changed too recently to be cached at the last run.
    std::vector<int> settling_;
    int listed_hour_ = -1;  // (day - 1) * 24 + hour of the picture at the last listing
    std::size_t next_recheck_ = 0;

    // The results cache as this memory last read or wrote it, and the slots changed since.
    bool use_cache_ = false;
    std::optional<ResultCache> cache_;
    std::optional<app::FileStamp> cache_stamp_;
    std::size_t appended_lines_ = 0;

    // The ticks of the last picture of today decoded, to draw the strip without decoding it
    // again.
    int ticks_slot_ = -1;
    app::FileStamp ticks_stamp_;
    std::vector<int> ticks_;
};

}  // namespace skyquilt::hrofft
