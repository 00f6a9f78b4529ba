// The drivers of a live run without a window.
#include "cli/live_loop.hpp"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "core/app/stop_request.hpp"
#include "model/computer_clock.hpp"
#include "model/scheduler.hpp"

namespace skyquilt::cli {

// The reading is the instant plus every jump so far; the timers see only ms_, so jumps never move
// their due times.
model::DateTime SimulatedClock::now() const { return model::local_time_of(ms_ + offset_ms_); }

model::DateTime SimulatedClock::now_ut() const { return model::ut_of(ms_ + offset_ms_); }

void run_simulated(model::Model& model, SimulatedClock& clock, std::int64_t to_ms,
                   const std::function<void()>& after_tick, std::vector<ClockJump> jumps) {
    // Sorted so one forward pass applies them; ties may land in either order, which is harmless
    // because jumps only add to the offset.
    std::sort(jumps.begin(), jumps.end(),
              [](const ClockJump& a, const ClockJump& b) { return a.at_ms < b.at_ms; });
    auto next_jump = jumps.begin();
    model::Scheduler scheduler(model);
    scheduler.sync(clock.ms());
    for (;;) {
        const auto due = scheduler.next_due();
        // Stops when no timer runs or the next one falls after `to_ms`.
        if (!due || *due > to_ms) break;
        // Jumps at or before the due instant are applied first, so the firing timers read the
        // shifted clock.
        for (; next_jump != jumps.end() && next_jump->at_ms <= *due; ++next_jump)
            clock.jump(next_jump->by_ms);
        clock.set(*due);
        scheduler.fire_due(*due);
        if (after_tick) after_tick();
    }
    // The clock ends at `to_ms` even when no timer fell on it.
    clock.set(to_ms);
}

namespace {

std::int64_t steady_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

void block_stop_signals() { app::catch_stop_requests(); }

void run_real_time(model::Model& model, const std::function<void()>& on_wake,
                   const std::function<void()>& after_tick) {
    model::Scheduler scheduler(model);
    for (;;) {
        std::int64_t now = steady_ms();
        scheduler.sync(now);
        const auto due = scheduler.next_due();
        // With no timer running, the loop still wakes now and then and waits for a stop.
        const std::int64_t wait = due ? std::max<std::int64_t>(0, *due - now) : 1000;
        const app::Woken woken = app::wait_for_stop_or_wake(std::chrono::milliseconds(wait));
        if (woken == app::Woken::stop) break;
        if (woken == app::Woken::wake && on_wake) on_wake();
        now = steady_ms();
        bool fired = false;
        // Repeated with a fresh time so timers that fell due while others fired run before the
        // next wait.
        while (scheduler.fire_due(now)) {
            fired = true;
            now = steady_ms();
        }
        if (fired && after_tick) after_tick();
    }
}

}  // namespace skyquilt::cli
