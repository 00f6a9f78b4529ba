// Stop requests. Windows: the console control handler sets a flag under a condition
// variable. Linux: the stop signals are blocked in every thread and read from a signalfd by
// the waiting thread itself, and a wake is an eventfd: no thread of its own, as before.
#include "core/platform/stop_request.hpp"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <condition_variable>
#include <mutex>
#else
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#endif

namespace skyquilt::app {

#ifdef _WIN32

namespace {

struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool stop = false;
    bool wake = false;
};

State& state() {
    static State s;
    return s;
}

BOOL WINAPI on_console_event(DWORD event) {
    State& s = state();
    {
        const std::lock_guard lock(s.mutex);
        s.stop = true;
    }
    s.changed.notify_all();
    // Windows ends the process when the handler of a console close returns: give the loop
    // time to finish its tick and leave its files whole.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        Sleep(4000);
    return TRUE;
}

}  // namespace

void catch_stop_requests() { SetConsoleCtrlHandler(on_console_event, TRUE); }

Woken wait_for_stop_or_wake(std::chrono::milliseconds timeout) {
    State& s = state();
    std::unique_lock lock(s.mutex);
    s.changed.wait_for(lock, timeout, [&] { return s.stop || s.wake; });
    if (s.stop) return Woken::stop;
    if (!s.wake) return Woken::timeout;
    s.wake = false;
    return Woken::wake;
}

void notify_wake() {
    State& s = state();
    {
        const std::lock_guard lock(s.mutex);
        s.wake = true;
    }
    s.changed.notify_all();
}

#else

namespace {

sigset_t stop_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

struct Descriptors {
    int signals = -1;
    int wake = -1;
    bool stopped = false;
};

Descriptors& descriptors() {
    static Descriptors d = [] {
        Descriptors made;
        const sigset_t set = stop_signals();
        made.signals = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
        made.wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        return made;
    }();
    return d;
}

}  // namespace

void catch_stop_requests() {
    const sigset_t set = stop_signals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    descriptors();
}

Woken wait_for_stop_or_wake(std::chrono::milliseconds timeout) {
    Descriptors& d = descriptors();
    if (d.stopped) return Woken::stop;
    pollfd fds[2] = {{d.signals, POLLIN, 0}, {d.wake, POLLIN, 0}};
    const int ready = poll(fds, 2, static_cast<int>(timeout.count()));
    if (ready > 0 && (fds[0].revents & POLLIN)) {
        d.stopped = true;
        return Woken::stop;
    }
    if (ready > 0 && (fds[1].revents & POLLIN)) {
        std::uint64_t count = 0;
        [[maybe_unused]] const auto n = read(d.wake, &count, sizeof count);
        return Woken::wake;
    }
    return Woken::timeout;
}

void notify_wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto n = write(descriptors().wake, &one, sizeof one);
}

#endif

}  // namespace skyquilt::app
