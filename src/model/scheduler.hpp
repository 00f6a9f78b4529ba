// The model's timers as one schedule: each enabled timer is due every interval, the driver
// asks which is due next and fires it. The window drives its timers with QTimers; the
// command-line runner drives this schedule on the real or a simulated clock.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "model/ports.hpp"

namespace skyquilt::model {

class Model;

class Scheduler {
  public:
    explicit Scheduler(Model& model) : model_(model) {}

    // Takes in the timers' enabled flags at `now_ms` (milliseconds on the driver's own
    // scale): a timer just enabled is due one interval from now, a stopped one is dropped.
    void sync(std::int64_t now_ms);
    // The earliest due time of an enabled timer; nothing when no timer runs.
    std::optional<std::int64_t> next_due() const;
    // Fires the timer due first when it is due at `now_ms` (ties: the order of the timers'
    // list), then syncs; returns its name, or nothing when no timer was due.
    std::optional<std::string> fire_due(std::int64_t now_ms);

  private:
    Model& model_;
    std::map<std::string, std::int64_t> due_;  // by timer name
    std::map<std::string, int> order_;         // position in the timers' list
};

// Milliseconds since 1970-01-01 00:00 of a clock reading taken as it stands (no time zone),
// and back: the simulated clock's scale.
std::int64_t naive_ms(const app::DateTime& t);
app::DateTime from_naive_ms(std::int64_t ms);

}  // namespace skyquilt::model
