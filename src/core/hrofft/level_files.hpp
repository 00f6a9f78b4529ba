// The six level files of a month and the monthly count file built with them.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/hrofft/day_file.hpp"
#include "core/station/observer.hpp"

namespace skyquilt::hrofft {

struct LevelFileKind {
    std::string_view ending;         // after name_for_files + "_" + MM + YYYY
    std::string_view method_suffix;  // after the observing method in the station block
};

// In the order of the sums of DayHours: counts at 10, 20, 30 dB, then lengths.
inline constexpr std::array<LevelFileKind, 6> kLevelFiles = {{
    {"vesk_10db.TXT", "10dB Count Datas"},
    {"vesk_20db.TXT", "20dB Count Datas"},
    {"vesk_30db.TXT", "30dB Count Datas"},
    {"vesk_len_10db.TXT", "10dB Length Datas"},
    {"vesk_len_20db.TXT", "20dB Length Datas"},
    {"vesk_len_30db.TXT", "30dB Length Datas"},
}};

// The level files' cell: "  d ", "  dd", " ddd", then the digits alone. Negative sums (only
// from hand-edited day files) are right-aligned in four characters like the others.
std::string level_cell(std::int64_t value);

// The level files' shorter station block (13 lines), the degrees as stored.
std::vector<std::string> level_station_block(const app::Observer& observer,
                                             std::string_view method_suffix);

// Days 1-31; an empty entry is a day without a day file.
using MonthDays = std::array<std::optional<DayHours>, 31>;

// Lines 1-32 of a level file: the heading and the 31 day lines of one of the six sums
// (0-5, the order of kLevelFiles). An hour is "??? " when all six of its slots are
// placeholders, and every hour of a day without a day file.
std::vector<std::string> level_table(const MonthDays& days, int sum, int month);

struct LevelFilesRequest {
    std::filesystem::path data_folder;  // where the day files are
    std::filesystem::path vesk_folder;  // where the seven files are written
    int month = 0;                      // 1-12
    int year = 0;
    // Live mode's writes: the monthly count file in the layout the month's writer gives it,
    // so that the reload after it finds the file as it would write it and it is written once
    // per picture; and the level files without a disk flush of their own, since a start
    // makes again any that a power cut lost (they are made from the day files).
    bool live = false;
};

struct LevelFilesWritten {
    std::filesystem::path monthly_file;
    std::array<std::filesystem::path, 6> level_files;
    bool monthly_written = false;  // whether the monthly count file's bytes changed
};

// Reads the month's day files and writes the six level files and the monthly count file
// (the 10 dB counts with the monthly count file's station block, which normalises the
// observer's degree texts). Each file is written whole or not at all. Throws
// std::runtime_error naming the file when a day file cannot be read or a file cannot be
// written, or when a folder's lock cannot be taken; day files are all read before anything
// is written. Both folders are locked throughout. `tracer` redraws the chart.
LevelFilesWritten write_level_files(const LevelFilesRequest& request, app::Observer& observer,
                                    const std::function<void()>& tracer = {});

class WrittenFiles;

// The same from the month's day files as a run holds them in memory (LiveMonth::days):
// files whose bytes are unchanged are not written again when `written` remembers them or
// they read the same. The vesk folder is locked while they are written; the caller holds
// the data folder's lock.
LevelFilesWritten write_level_files(const LevelFilesRequest& request, app::Observer& observer,
                                    const MonthDays& days, const std::function<void()>& tracer,
                                    WrittenFiles* written);

// The hidden button's handler, kept under its name.
inline LevelFilesWritten veskbt_hrofftClick(const LevelFilesRequest& request,
                                            app::Observer& observer,
                                            const std::function<void()>& tracer = {}) {
    return write_level_files(request, observer, tracer);
}

}  // namespace skyquilt::hrofft
