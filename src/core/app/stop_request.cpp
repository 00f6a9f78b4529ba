// Stop requests: one flag and one condition variable, set from a signal-waiting thread on
// POSIX and from the console control handler on Windows.
#include "core/app/stop_request.hpp"

#include <condition_variable>
#include <mutex>
#include <thread>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <pthread.h>
#include <signal.h>
#endif

namespace skyquilt::app {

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

void request_stop() {
    State& s = state();
    {
        const std::lock_guard lock(s.mutex);
        s.stop = true;
    }
    s.changed.notify_all();
}

#ifdef _WIN32

BOOL WINAPI on_console_event(DWORD event) {
    request_stop();
    // Windows ends the process when the handler of a console close returns: give the loop
    // time to finish its tick and leave its files whole.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        Sleep(4000);
    return TRUE;
}

#else

sigset_t stop_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

#endif

}  // namespace

void catch_stop_requests() {
    static std::once_flag once;
    std::call_once(once, [] {
#ifdef _WIN32
        SetConsoleCtrlHandler(on_console_event, TRUE);
#else
        const sigset_t set = stop_signals();
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
        std::thread([set] {
            for (;;) {
                int signal = 0;
                if (sigwait(&set, &signal) == 0) request_stop();
            }
        }).detach();
#endif
    });
}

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

bool stop_requested() {
    const std::lock_guard lock(state().mutex);
    return state().stop;
}

}  // namespace skyquilt::app
