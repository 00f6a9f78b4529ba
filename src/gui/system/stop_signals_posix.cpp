// The self-pipe: the signal handler only writes a byte, the message loop reads it.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

#include "gui/system/stop_signals.hpp"

namespace skyquilt::gui {

namespace {

// The pipe ends live at file scope because the signal handler can reach no object; -1 marks an end
// that is not open.
int g_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Only one write of the signal number happens here. errno is saved and restored so the interrupted
// code sees its own value.
void on_signal(int signal_number) {
    const int saved = errno;
    const char byte = static_cast<char>(signal_number);
    [[maybe_unused]] const auto n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

StopSignals::StopSignals(std::function<void()> on_stop, QObject* parent)
    : QObject(parent), on_stop_(std::move(on_stop)) {
    // O_NONBLOCK keeps the handler's write from blocking on a full pipe and lets the drain loop
    // stop once the pipe is empty.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;  // the signals keep their default
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        // All pending bytes are drained, so signals that queue up before the notifier fires lead
        // to a single on_stop_ call.
        while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
        }
        if (on_stop_) on_stop_();
    });
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls that the handler interrupts resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (int s : kSignals) ::sigaction(s, &action, nullptr);
}

StopSignals::~StopSignals() {
    // Defaults are restored before the pipe closes, so no handler writes to a closed or reused
    // descriptor.
    for (int s : kSignals) ::signal(s, SIG_DFL);
    for (int& fd : g_pipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

}  // namespace skyquilt::gui
