// The driver of a live run without a window.
#include "model/live_driver.hpp"

#include <algorithm>
#include <stdexcept>

#include "core/platform/platform.hpp"
#include "core/station/station_check.hpp"
#include "model/computer_clock.hpp"
#include "model/scheduler.hpp"

namespace skyquilt::model {

// Runs live mode without a window: start_station replays the window's start-up, and run_timers
// fires due timers in time order, calling back to move the clock to each due time first.
// run_simulated supplies that callback for a SimulatedClock and applies the scheduled jumps of its
// reading.
void start_station(Model& model) {
    model.shell.FormCreate();
    if (model.state().program.startup_abandoned)
        throw std::runtime_error(model.shell.startup_stop_message());
    model.shell.FormShow();
    if (model.state().window.timers.no_name_timer.enabled)
        throw std::runtime_error(
            "the observer form (" +
            app::path_text(model.state().program.working_folder() / "OBSERVER.INI") +
            ") is incomplete, missing " + app::field_list(model.station.missing_fields()) +
            ": fill it in first (skyquilt-cli config --help)");
    // Fired directly, before any scheduled tick.
    model.timer_fired("timer_go");
}

std::size_t run_timers(Model& model, std::int64_t from_ms, std::int64_t to_ms,
                       const std::function<void(std::int64_t due_ms)>& set_clock,
                       const std::function<void()>& after_tick) {
    Scheduler scheduler(model);
    scheduler.sync(from_ms);
    std::size_t ticks = 0;
    for (;;) {
        const auto due = scheduler.next_due();
        // A due time equal to to_ms still fires.
        if (!due || *due > to_ms) break;
        set_clock(*due);
        scheduler.fire_due(*due);
        ++ticks;
        if (after_tick) after_tick();
    }
    return ticks;
}

app::DateTime SimulatedClock::now() const { return local_time_of(ms_ + offset_ms_); }

app::DateTime SimulatedClock::now_ut() const { return ut_of(ms_ + offset_ms_); }

void run_simulated(Model& model, SimulatedClock& clock, std::int64_t to_ms,
                   const std::function<void()>& after_tick, std::vector<ClockJump> jumps) {
    std::sort(jumps.begin(), jumps.end(),
              [](const ClockJump& a, const ClockJump& b) { return a.at_ms < b.at_ms; });
    auto next_jump = jumps.begin();
    run_timers(
        model, clock.ms(), to_ms,
        [&](std::int64_t due) {
            // Jumps due by this tick apply before the clock is set, so a jump at 5000 shifts the
            // reading of the tick at 5000 but not that of one at 4000.
            for (; next_jump != jumps.end() && next_jump->at_ms <= due; ++next_jump)
                clock.jump(next_jump->by_ms);
            clock.set(due);
        },
        after_tick);
    // The clock is left at to_ms even if no tick fired; jumps after the last tick are never
    // applied.
    clock.set(to_ms);
}

}  // namespace skyquilt::model
