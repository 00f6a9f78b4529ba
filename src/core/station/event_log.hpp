// The event log: the lines live mode prints ("YYYY-MM-DD hh:mm:ss EVENT DETAILS"), appended to
// one file per month in the working folder's "events" sub-folder, so that they survive a
// restart and the station page can show what happened overnight.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/station/station_folder.hpp"
#include "core/time/year_month.hpp"

namespace skyquilt::app {

inline constexpr const char* kEventLogFolder = station_sub::kEvents;
// The event of a live start that failed where nobody watched (at logon, by a service).
inline constexpr const char* kStartFailedEvent = "start-failed";

// folder/events/events-YYYY-MM.log
std::filesystem::path event_log_file(const std::filesystem::path& folder, YearMonth month);

// Appends each line to the file of the month its time stamp names. One line is one write
// to a file opened for appending, so that a reader never sees half a line from this writer.
class EventLogWriter {
  public:
    // `folder` names the working folder at each line (the settings may move it); `report`
    // hears a failure once, with the reason; after a line went in, the next failure is told.
    EventLogWriter(std::function<std::filesystem::path()> folder,
                   std::function<void(const std::string&)> report);
    // Never throws: a line that cannot be appended is lost, and reported.
    void append(const std::string& line);

  private:
    std::function<std::filesystem::path()> folder_;
    std::function<void(const std::string&)> report_;
    bool failing_ = false;
};

// The month a log line's time stamp names; nothing for a line without one.
std::optional<YearMonth> month_of_line(const std::string& line);

// Up to `count` lines, newest first, from the month `newest` back over `months_back` earlier
// months. Only the end of a large file is read. Missing or unreadable files give nothing.
std::vector<std::string> latest_events(const std::filesystem::path& folder, YearMonth newest,
                                       std::size_t count, int months_back = 1);

// The event name of a line ("2026-12-31 21:00:00 silence MSD since ..." gives "silence").
std::string event_name(const std::string& line);

// A failed live start as its event line ("YYYY-MM-DD hh:mm:ss start-failed REASON") keeps it.
struct FailedStart {
    std::string minute;  // "YYYY-MM-DD hh:mm"
    std::string reason;
};

// The newest failed live start of the event log of `newest` and the month before, when no
// live start or stop came after it: the station has not run since.
std::optional<FailedStart> unanswered_failed_start(const std::filesystem::path& folder,
                                                   YearMonth newest);

}  // namespace skyquilt::app
