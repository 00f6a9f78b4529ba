// The station page's connection budget: recv(), send() and poll() for the whole program,
// counting and timing on the threads that answer page connections (see connection_budget.hpp).
#include "report/connection_budget.hpp"

#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#endif

namespace {

using Clock = std::chrono::steady_clock;

thread_local bool budgeted = false;
thread_local std::size_t left = 0;
thread_local Clock::time_point deadline{};
thread_local const std::atomic<bool>* stopping = nullptr;

bool server_stopping() { return budgeted && stopping && stopping->load(); }

// The connection's request is over its time, or the server stops: it reads as closed.
bool cut_off() { return budgeted && (server_stopping() || Clock::now() >= deadline); }

}  // namespace

namespace skyquilt::report {

void set_connection_budget(std::size_t bytes, const std::atomic<bool>* stopping_flag) {
    budgeted = bytes > 0;
    left = bytes;
    stopping = stopping_flag;
    deadline = Clock::now() + kRequestDeadline;
}

void renew_request_deadline() { deadline = Clock::now() + kRequestDeadline; }

}  // namespace skyquilt::report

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

// The library's reads on Windows (http_library.hpp names this in place of recv). Its waits
// are its own select(): a stop there waits for its read time-out.
int skyquilt_budgeted_recv(SOCKET socket, char* buffer, int length, int flags) {
    const std::size_t may = allowed(static_cast<std::size_t>(length));
    if (budgeted && (may == 0 || cut_off())) return 0;  // read as closed
    const int n = ::recv(socket, buffer, static_cast<int>(may), flags);
    spent(n);
    return n;
}

#else

// Found before the C library's by the web server library's calls (the program's own symbols
// come first); do what the C library's do, through the same system calls.
extern "C" ssize_t recv(int fd, void* buffer, size_t length, int flags) {
    const std::size_t may = allowed(length);
    if (budgeted && (may == 0 || cut_off())) return 0;  // read as closed
    const ssize_t n = ::syscall(SYS_recvfrom, fd, buffer, may, flags, nullptr, nullptr);
    spent(n);
    return n;
}

extern "C" ssize_t send(int fd, const void* buffer, size_t length, int flags) {
    if (server_stopping()) {
        errno = EPIPE;
        return -1;
    }
    return ::syscall(SYS_sendto, fd, buffer, length, flags, nullptr, 0);
}

// A budgeted wait is cut into short slices, so that the deadline and a stop are seen within
// one: the sockets are then said ready, and the next read finds the connection closed (a
// write finds it broken when the server stops).
extern "C" int poll(struct pollfd* fds, nfds_t count, int timeout_ms) {
    constexpr auto kSlice = std::chrono::milliseconds(100);
    const auto wait = [&](std::chrono::milliseconds ms) {
        const timespec t{static_cast<time_t>(ms.count() / 1000),
                         static_cast<long>(ms.count() % 1000) * 1000000L};
        return ::ppoll(fds, count, ms.count() < 0 ? nullptr : &t, nullptr);
    };
    if (!budgeted) return wait(std::chrono::milliseconds(timeout_ms));
    const auto end = timeout_ms < 0 ? Clock::time_point::max()
                                    : Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        bool reading = false;
        for (nfds_t i = 0; i < count; ++i) reading = reading || (fds[i].events & POLLIN);
        if (server_stopping() || (reading && cut_off())) {
            for (nfds_t i = 0; i < count; ++i)
                fds[i].revents = static_cast<short>(fds[i].events & (POLLIN | POLLOUT));
            return static_cast<int>(count);
        }
        const auto now = Clock::now();
        if (now >= end) return 0;
        auto slice = std::chrono::duration_cast<std::chrono::milliseconds>(end - now);
        if (slice > kSlice) slice = kSlice;
        const int n = wait(slice);
        if (n != 0) return n;
    }
}

#endif
