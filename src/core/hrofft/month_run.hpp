// The month run: every picture of a month analysed into its day file's slot.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace skyquilt::hrofft {

struct MonthRunRequest {
    std::filesystem::path picture;      // the current picture name: selects month and stem
    std::filesystem::path data_folder;  // the day files and the results cache
    std::string name_for_files;
    int today = 0;          // today's day of the month, whose pictures give the strip's ticks
    bool use_cache = true;  // false: decode every picture, as a run from scratch does
    unsigned threads = 0;   // pictures decoded at once; 0: one per core
    // Pictures changed more recently than this are analysed but not yet cached, so that a
    // picture rewritten within the file system's time resolution is never taken for the old.
    std::chrono::nanoseconds cache_settle = std::chrono::seconds(2);
    std::function<void(int day)> day_done;  // after each day 1-31: the progress bar pb1
    // Pictures decoded so far and to decode in all, from the calling thread.
    std::function<void(std::size_t done, std::size_t total)> progress;
};

struct MonthRunResult {
    std::filesystem::path last_picture;  // the last picture analysed (Edit_f); empty if none
    // Red ticks for the strip under the picture: those of the last analysed picture of
    // `today`; none (a black strip) when there is no such picture.
    std::vector<int> strip_ticks;
    std::size_t pictures = 0;    // pictures of the month found
    std::size_t decoded = 0;     // of them decoded in this run
    std::size_t from_cache = 0;  // of them taken from the results cache
    // Pictures that could not be read (their slots keep what the day file held; the next run
    // tries them again) and day files that could not be read or written, each with the reason.
    std::vector<std::string> problems;
};

// Throws std::invalid_argument when the picture name selects no month and
// std::runtime_error when the picture folder cannot be listed; everything else is reported
// in `problems` and skipped. Day files are written once per run, and only when they change.
MonthRunResult analyse_month(const MonthRunRequest& request);

// The hidden button's handler, kept under its name.
inline MonthRunResult Button1Click(const MonthRunRequest& request) {
    return analyse_month(request);
}

}  // namespace skyquilt::hrofft
