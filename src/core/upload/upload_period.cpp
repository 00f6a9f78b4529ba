// The upload period decision.
#include "core/upload/upload_period.hpp"

namespace skyquilt::upload {

// Minutes ending in 4 below 60 qualify; a negative minute never does, since its remainder is
// negative.
bool arms_transfer(int last_minute) { return last_minute % 10 == 4 && last_minute < 60; }

bool upload_due(const PeriodInputs& in) {
    if (in.connection == app::Connection::NoInternet) return false;
    switch (in.period) {
        case app::Period::TenMinutes:
            return true;
        case app::Period::Hourly:
            return in.minute == 5;
        case app::Period::SixHours:
            return in.hour % 6 == 0;
        case app::Period::TwelveHours:
            return in.hour % 12 == 0;
        case app::Period::Daily:
            // The daily period needs the clock's hour to equal the configured upload hour.
            return in.hour == in.daily_hour;
    }
    // A period value outside the listed cases gives no upload.
    return false;
}

}  // namespace skyquilt::upload
