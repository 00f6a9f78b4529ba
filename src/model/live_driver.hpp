// The one driver of a live run without a window, shared by the command-line tool, the tests and
// the benchmarks: the start-up as the window runs it, and the timers fired in order of due
// time on a simulated clock that jumps from one due timer to the next. (The window's own
// driver is Qt's event loop; the command-line tool's real-time loop waits on the computer's
// clock and its stop requests.)
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "model/model.hpp"

namespace skyquilt::model {

// Start-up and the station check as the window runs them, then the start-up timer's tick that
// ends them. Throws std::runtime_error, saying what to do, when live mode cannot run: a start-up
// abandoned, or an incomplete observer form.
void start_station(Model& model);

// Fires the model's timers in order of due time, from the instant `from_ms` (milliseconds on
// the timers' clock) until `to_ms`. Before each tick `set_clock` moves the clock the model
// reads to the tick's due time; `after_tick` runs after it (the upload wait of a simulated
// run). Returns the number of ticks.
std::size_t run_timers(Model& model, std::int64_t from_ms, std::int64_t to_ms,
                       const std::function<void(std::int64_t due_ms)>& set_clock,
                       const std::function<void()>& after_tick = {});

// A clock that reads what it was last set to: an instant (milliseconds since 1970-01-01
// 00:00 UT), shown as local time by the computer's time-zone rules, or as UT. The timers run
// on the instant; the reading can be set off from it, as a computer's clock set by hand or by
// a time sync jumps while its timers keep their rhythm.
class SimulatedClock : public Clock {
  public:
    explicit SimulatedClock(std::int64_t ms) : ms_(ms) {}
    app::DateTime now() const override;
    app::DateTime now_ut() const override;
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

// run_timers on a simulated clock until `to_ms`, jumping the clock's reading as `jumps` say;
// the clock is left at `to_ms`.
void run_simulated(Model& model, SimulatedClock& clock, std::int64_t to_ms,
                   const std::function<void()>& after_tick = {}, std::vector<ClockJump> jumps = {});

}  // namespace skyquilt::model
