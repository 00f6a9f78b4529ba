// When the live schedule uploads: the trigger minutes and the period decision.
#pragma once

#include "core/station/settings.hpp"

namespace skyquilt::upload {

// The live timers arm the upload timer at the first tick after each of these minutes ends:
// true for 4, 14, 24, 34, 44 and 54.
bool arms_transfer(int last_minute);

struct PeriodInputs {
    app::Connection connection = app::Connection::NoInternet;
    app::Period period = app::Period::Daily;
    int daily_hour = 0;  // the upload hour of the daily period
    int hour = 0;        // the clock as the live timer last read it
    int minute = 0;
};

// Whether the armed upload timer uploads now. No connection: never; every 10 minutes:
// always; hourly: at minute 5; every 6 hours: in hours 0, 6, 12 and 18; every 12 hours: in
// hours 0 and 12; daily: in the upload hour. The 6-hour, 12-hour and daily periods so upload
// at each trigger of a qualifying hour, whichever live source runs.
bool upload_due(const PeriodInputs& in);

}  // namespace skyquilt::upload
