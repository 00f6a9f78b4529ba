// The station page's connection budget: recv() for the whole program, counting on the
// threads that answer page connections (see connection_budget.hpp).
#include "cli/connection_budget.hpp"

#ifdef _WIN32
#include <winsock2.h>
#else
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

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

namespace {

// How many bytes the calling thread may still read: all of `length` without a budget.
std::size_t allowed(std::size_t length) {
    if (!budgeted) return length;
    return length > left ? left : length;
}

void spent(long long n) {
    if (budgeted && n > 0) left -= static_cast<std::size_t>(n);
}

}  // namespace

#ifdef _WIN32

// The library's reads on Windows (http_library.hpp names this in place of recv).
int skyquilt_budgeted_recv(SOCKET socket, char* buffer, int length, int flags) {
    const std::size_t may = allowed(static_cast<std::size_t>(length));
    if (budgeted && may == 0) return 0;  // all this connection may send: read as closed
    const int n = ::recv(socket, buffer, static_cast<int>(may), flags);
    spent(n);
    return n;
}

#else

// Found before the C library's by the web server library's calls (the program's own symbols
// come first); does what the C library's does, through the same system call.
extern "C" ssize_t recv(int fd, void* buffer, size_t length, int flags) {
    const std::size_t may = allowed(length);
    if (budgeted && may == 0) return 0;  // all this connection may send: read as closed
    const ssize_t n = ::syscall(SYS_recvfrom, fd, buffer, may, flags, nullptr, nullptr);
    spent(n);
    return n;
}

#endif
