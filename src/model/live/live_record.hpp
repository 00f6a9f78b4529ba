// What live mode last brought into the monthly files, kept in the working folder (LIVE.INI),
// so that a start after a power cut or a restart finishes the month (for Meteor v 8, the
// day) that the stopped run left before its last refresh.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace skyquilt::model {

struct LiveRecord {
    std::string source;   // the live source's name, as the settings keep it
    int year = 0;         // the month last imported or analysed
    int month = 0;        // 1-12
    int day = 0;          // Meteor v 8: the day last imported; 0 for the other sources
    std::string picture;  // HROFFT: a picture of that month, which names the month's pictures
    // An ended month (year * 100 + month) whose changed files the server has not had yet, so
    // that a power cut before the next upload slot does not lose them; 0: none.
    int ended_upload = 0;
    bool operator==(const LiveRecord&) const = default;
};

// Nothing when the file is missing or does not hold a record (as before any live run).
std::optional<LiveRecord> read_live_record(const std::filesystem::path& file);

// Whole or not at all; throws std::runtime_error naming the file when it cannot be written.
void write_live_record(const std::filesystem::path& file, const LiveRecord& record);

// Whether `earlier` (year, month) is the month just before (year, month).
bool is_month_before(int earlier_year, int earlier_month, int year, int month);

}  // namespace skyquilt::model
