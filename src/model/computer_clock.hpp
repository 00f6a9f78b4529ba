// The computer's clock, read as local time or as UT.
#pragma once

#include <cstdint>

#include "model/ports.hpp"

namespace skyquilt::model {

// The broken-down local time and UT of an instant (milliseconds since 1970-01-01 00:00 UT),
// by the computer's time-zone rules; and the instant of a local time (the first, when a
// summer-time change makes it repeat; the next valid one when it is skipped).
app::DateTime local_time_of(std::int64_t instant_ms);
app::DateTime ut_of(std::int64_t instant_ms);
std::int64_t instant_of_local(const app::DateTime& local);

class ComputerClock : public Clock {
  public:
    app::DateTime now() const override;
    app::DateTime now_ut() const override;
};

}  // namespace skyquilt::model
