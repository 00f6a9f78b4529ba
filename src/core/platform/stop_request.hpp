// Stopping cleanly when asked: SIGINT and SIGTERM on POSIX; Ctrl-C, Ctrl-Break and closing
// the console window on Windows. A waiting loop also wakes when another thread has news.
#pragma once

#include <chrono>

namespace skyquilt::app {

// Starts catching the stop requests. Call it before any other thread starts (on Linux the
// signals are blocked in every thread, and the waiting thread reads them).
void catch_stop_requests();

enum class Woken { stop, wake, timeout };
// Waits until a stop is requested, notify_wake() is called, or `timeout` passes. A stop
// stays requested; a wake is taken by the wait that sees it. One thread waits.
Woken wait_for_stop_or_wake(std::chrono::milliseconds timeout);
void notify_wake();

}  // namespace skyquilt::app
