// The station page's connection budget: recv() for the whole program, counting on the
// threads that answer page connections (see connection_budget.hpp).
#include "cli/connection_budget.hpp"

#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

thread_local bool budgeted = false;
thread_local std::size_t left = 0;

}  // namespace

namespace skyquilt::cli {

void set_connection_budget(std::size_t bytes) {
    budgeted = bytes > 0;
    left = bytes;
}

}  // namespace skyquilt::cli

// Found before the C library's by the web server library's calls (the program's own symbols
// come first); does what the C library's does, through the same system call.
extern "C" ssize_t recv(int fd, void* buffer, size_t length, int flags) {
    if (budgeted) {
        if (left == 0) return 0;  // all this connection may send: read as closed
        if (length > left) length = left;
    }
    const ssize_t n = ::syscall(SYS_recvfrom, fd, buffer, length, flags, nullptr, nullptr);
    if (budgeted && n > 0) left -= static_cast<std::size_t>(n);
    return n;
}
