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

#include "core/app/station_folder.hpp"
#include "core/app/year_month.hpp"

namespace skyquilt::app {

inline constexpr const char* kEventLogFolder = station_sub::kEvents;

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

}  // namespace skyquilt::app
