// What one connection to the station page may cost: bytes and time. cpp-httplib (0.11) bounds
// each header line but not their number, nor the time a client takes to send them: a client
// could make the server hold any amount of memory, or (one header line every two seconds) a
// worker for as long as it likes, before its request is even looked at (before the token
// too). Its workers read with recv() and wait with poll(); the program gives it its own
// (connection_budget.cpp), which count what the connection a worker thread answers has sent,
// end its request at a deadline, and end every connection at once when the server stops.
// Threads without a budget (live mode, the upload) read and wait as before.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>

namespace skyquilt::report {

// A page request is a few hundred bytes; twenty of them on one kept connection fit easily.
inline constexpr std::size_t kConnectionBudget = 256 * 1024;
// The time a client has to send a whole request, idle time on a kept connection included: a
// browser sends one at once, a slow client is cut off here.
inline constexpr std::chrono::milliseconds kRequestDeadline{5000};

// Sets the calling thread's budget for the connection it is about to answer (0: no budget),
// its first request's deadline, and the flag that says the server is stopping.
void set_connection_budget(std::size_t bytes, const std::atomic<bool>* stopping = nullptr);

// Gives the calling thread's connection a new deadline for its next request (called when a
// request has been read whole).
void renew_request_deadline();

}  // namespace skyquilt::report
