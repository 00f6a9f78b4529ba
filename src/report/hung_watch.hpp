// What `serve`, which runs apart from live mode, notices of it: a live run that hangs (the
// hung process cannot say so itself), told once when it begins and once when it ends. The
// keeper's alerts take the same changes from look().
#pragma once

#include <optional>
#include <string>

#include "report/station_report.hpp"

namespace skyquilt::report {

class HungWatch {
  public:
    struct Change {
        bool hung = false;  // began (true) or ended (false)
        std::string text;   // "live mode may be hung: no refresh since 14:00 UT (6 h)" ...
    };

    // Looks at the station at `now`: the change since the last look, if any. A live run found
    // hung at the first look is a change.
    std::optional<Change> look(const Station& station, const app::DateTime& now);

  private:
    std::optional<std::string> hung_since_;  // the last sign of life while hung
};

}  // namespace skyquilt::report
