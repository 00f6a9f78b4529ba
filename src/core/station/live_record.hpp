// What live mode remembers between runs, in one file of the working folder (LIVE.INI): the
// source and the file its start chose, whether a start would resume it, and what it last
// brought into the monthly files, so that a start after a power cut or a restart finishes
// the month (for Meteor v 8, the day) that the stopped run left before its last refresh.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/station/station_folder.hpp"

namespace skyquilt::app {

inline constexpr const char* kLiveRecordFile = station_file::kLiveRecord;

struct LiveRecord {
    std::string source;  // the live source's name, as the settings keep it
    // The file answered to the last live start's dialog (the followed file, the MAnalyzer
    // file, an HROFFT picture, a file of the source's folder).
    std::string file;
    // Whether a start without a dialog (a resume) would run that live mode again: false once
    // live mode was stopped or another file was opened.
    bool resumable = false;
    int year = 0;         // the month last imported or analysed; 0: none yet
    int month = 0;        // 1-12
    int day = 0;          // Meteor v 8: the day last imported; 0 for the other sources
    std::string picture;  // HROFFT: a picture of that month, which names the month's pictures
    bool operator==(const LiveRecord&) const = default;

    // Whether it names a month brought in.
    bool has_month() const { return month >= 1 && month <= 12; }
};

// The working folder's record, read by key. Nothing when no live mode ever ran there. A
// folder from before the record kept the start's file in SKYQUILT.INI ([LIVE FILE]) and the
// source in COLOR.INI: they are carried over when LIVE.INI does not name them. Throws
// std::runtime_error when a file exists but cannot be read.
std::optional<LiveRecord> read_live_record(const std::filesystem::path& working_folder);

// Written whole or not at all, under the working folder's update lock; throws
// std::runtime_error naming the file when it cannot be written.
void write_live_record(const std::filesystem::path& working_folder, const LiveRecord& record);

// Once per folder from before the record: the start's file moves from SKYQUILT.INI into
// LIVE.INI, with the record's other keys as they were, and SKYQUILT.INI keeps only the
// user's options. Nothing happens in a folder already carried over. Throws
// std::runtime_error naming the file that cannot be read or written.
void carry_over_live_start(const std::filesystem::path& working_folder);

// Whether `earlier` (year, month) is the month just before (year, month).
bool is_month_before(int earlier_year, int earlier_month, int year, int month);

}  // namespace skyquilt::app
