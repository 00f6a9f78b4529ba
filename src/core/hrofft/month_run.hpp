// The month run: every picture of a month analysed into its day file's slot.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <stdexcept>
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
    // The caller's files made from the day files (the level files and the monthly count
    // file), written once every day file is: under the data folder's lock, so that no other
    // run changes a day file in between, and before the results cache, which only saves
    // time and so must not take a nearly full disk's last room from them.
    std::function<void()> outputs;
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
    // tries them again only once they have changed), and a results cache that could not be
    // saved, each with the reason.
    std::vector<std::string> problems;
};

// A month run whose day files could not all be read or written: the level files and the
// monthly count file must not be made from them. Carries what the run found so far.
class MonthRunError : public std::runtime_error {
  public:
    MonthRunError(const std::string& message, MonthRunResult result)
        : std::runtime_error(message), result_(std::move(result)) {}
    const MonthRunResult& result() const { return result_; }

  private:
    MonthRunResult result_;
};

// Throws std::invalid_argument when the picture name selects no month,
// std::runtime_error when the picture folder cannot be listed or the data folder's lock
// cannot be taken, MonthRunError when a day file cannot be read or written (`outputs` is
// then not called and the cache not saved), and whatever `outputs` throws. Pictures that
// cannot be read are reported in `problems` and skipped. Day files are written once per
// run, and only when they change.
MonthRunResult analyse_month(const MonthRunRequest& request);

}  // namespace skyquilt::hrofft
