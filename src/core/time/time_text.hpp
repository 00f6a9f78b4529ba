// Times as text where people and scripts read and type them: the stamp that begins an event
// line, the live status and the event log, and the minute a command line takes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/platform/platform.hpp"

namespace skyquilt::app {

// "YYYY-MM-DD hh:mm:ss".
std::string event_stamp(const DateTime& t);

// "YYYY-MM-DD hh:mm": an event stamp to the minute.
std::string minute_stamp(const DateTime& t);

// A time typed as "YYYY-MM-DDThh:mm" (seconds zero); nothing when the text is not exactly
// one, or names a month, day, hour or minute out of range.
std::optional<DateTime> parse_minute(std::string_view text);

}  // namespace skyquilt::app
