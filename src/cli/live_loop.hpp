// The drivers of a live run without a window: the computer's clock, or a simulated clock
// that jumps from one due timer to the next.
#pragma once

#include <cstdint>
#include <functional>

#include "model/model.hpp"

namespace skyquilt::cli {

// A clock that reads what it was last set to: an instant (milliseconds since 1970-01-01
// 00:00 UT), shown as local time by the computer's time-zone rules, or as UT.
class SimulatedClock : public model::Clock {
  public:
    explicit SimulatedClock(std::int64_t ms) : ms_(ms) {}
    model::DateTime now() const override;
    model::DateTime now_ut() const override;
    std::int64_t ms() const { return ms_; }
    void set(std::int64_t ms) { ms_ = ms; }

  private:
    std::int64_t ms_;
};

// Fires the model's timers on the simulated clock, in order of due time, until `to_ms`.
// `after_tick` runs after every tick (the upload wait of a simulated run).
void run_simulated(model::Model& model, SimulatedClock& clock, std::int64_t to_ms,
                   const std::function<void()>& after_tick = {});

// Fires the model's timers on the computer's clock until SIGINT or SIGTERM arrives.
// `wake_fd`, when not -1, is a descriptor whose readability wakes the loop to run `on_wake`
// (results of work done on other threads).
void run_real_time(model::Model& model, int wake_fd = -1,
                   const std::function<void()>& on_wake = {});

// Blocks SIGINT and SIGTERM in this thread (and threads it starts later), so that the real-
// time loop receives them; call before starting any thread.
void block_stop_signals();

}  // namespace skyquilt::cli
