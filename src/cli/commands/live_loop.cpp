// The real-time driver of a live run without a window.
#include "cli/commands/live_loop.hpp"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "core/platform/stop_request.hpp"
#include "model/scheduler.hpp"

namespace skyquilt::cli {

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
        while (scheduler.fire_due(now)) {
            fired = true;
            now = steady_ms();
        }
        if (fired && after_tick) after_tick();
    }
}

}  // namespace skyquilt::cli
