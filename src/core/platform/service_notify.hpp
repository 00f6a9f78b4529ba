// The service manager's notifications (systemd's sd_notify protocol, spoken directly): a
// datagram to the socket NOTIFY_SOCKET names, saying the service is ready, alive (the
// watchdog's ping) or stopping. Without NOTIFY_SOCKET (a run by hand, Windows) nothing is sent.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace skyquilt::app {

class ServiceNotifier {
  public:
    // Reads NOTIFY_SOCKET, and WATCHDOG_PID (a watchdog meant for another process is not
    // pinged).
    ServiceNotifier();

    bool active() const { return !socket_.empty(); }
    // "READY=1": live mode runs (systemd's start-up ends, its watchdog begins).
    void ready();
    // "WATCHDOG=1" after a tick that completed; at most once a second, however fast the ticks.
    void alive();
    // "STOPPING=1": a clean stop began.
    void stopping();

    // Sends `message` as one datagram; false when there is no socket or it refused.
    bool send(const std::string& message) const;

  private:
    std::string socket_;
    bool watchdog_ = true;
    std::optional<std::chrono::steady_clock::time_point> last_ping_;
};

}  // namespace skyquilt::app
