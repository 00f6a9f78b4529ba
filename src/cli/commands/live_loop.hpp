// The real-time driver of a live run without a window: the model's timers on the computer's
// clock until a stop is requested (the simulated clock's driver is model/live_driver.hpp).
#pragma once

#include <functional>

#include "model/model.hpp"

namespace skyquilt::cli {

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
