// The bytes one connection to the station page may send. cpp-httplib (0.11) bounds each
// header line but not their number, so a client could make the server hold any amount of
// memory before its request is even looked at (before the token too). Its workers read with
// recv(); the program gives it its own recv (connection_budget.cpp), which counts what the
// connection a worker thread answers has sent and reads it as closed past the budget. Threads
// without a budget (live mode, the upload) read as before.
#pragma once

#include <cstddef>

namespace skyquilt::cli {

// A page request is a few hundred bytes; twenty of them on one kept connection fit easily.
inline constexpr std::size_t kConnectionBudget = 256 * 1024;

// Sets the calling thread's budget for the connection it is about to answer; 0: no budget.
void set_connection_budget(std::size_t bytes);

}  // namespace skyquilt::cli
