// The drivers of a live run without a window: the computer's clock, or a simulated clock
// that jumps from one due timer to the next.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "model/model.hpp"

namespace skyquilt::cli {

// A clock that reads what it was last set to: an instant (milliseconds since 1970-01-01
// 00:00 UT), shown as local time by the computer's time-zone rules, or as UT. The timers run
// on the instant; the reading can be set off from it, as a computer's clock set by hand or by
// a time sync jumps while its timers keep their rhythm.
class SimulatedClock : public model::Clock {
  public:
    explicit SimulatedClock(std::int64_t ms) : ms_(ms) {}
    model::DateTime now() const override;
    model::DateTime now_ut() const override;
    std::int64_t ms() const { return ms_; }
    void set(std::int64_t ms) { ms_ = ms; }
    void jump(std::int64_t by_ms) { offset_ms_ += by_ms; }

  private:
    std::int64_t ms_;
    std::int64_t offset_ms_ = 0;
};

// A jump of the simulated clock's reading: at the instant `at_ms`, by `by_ms`.
struct ClockJump {
    std::int64_t at_ms = 0;
    std::int64_t by_ms = 0;
};

// Fires the model's timers on the simulated clock, in order of due time, until `to_ms`,
// jumping the clock's reading as `jumps` say. `after_tick` runs after every tick (the upload
// wait of a simulated run).
void run_simulated(model::Model& model, SimulatedClock& clock, std::int64_t to_ms,
                   const std::function<void()>& after_tick = {}, std::vector<ClockJump> jumps = {});

// Fires the model's timers on the computer's clock until a stop is requested (SIGINT or
// SIGTERM; Ctrl-C, Ctrl-Break or the console's closing on Windows). app::notify_wake() wakes
// the loop to run `on_wake` (results of work done on other threads). `after_tick` runs after
// each wake that fired timers (the service watchdog's ping).
void run_real_time(model::Model& model, const std::function<void()>& on_wake = {},
                   const std::function<void()>& after_tick = {});

// Starts catching the stop requests (app::catch_stop_requests); call before starting any
// thread.
void block_stop_signals();

}  // namespace skyquilt::cli
