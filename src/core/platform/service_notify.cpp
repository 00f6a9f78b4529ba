// The service manager's notifications over a Unix datagram socket.
#include "core/platform/service_notify.hpp"

#include <cstdlib>
#include <cstring>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#endif

namespace skyquilt::app {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

ServiceNotifier::ServiceNotifier() : socket_(environment("NOTIFY_SOCKET")) {
#ifdef _WIN32
    socket_.clear();
#else
    const std::string pid = environment("WATCHDOG_PID");
    watchdog_ = pid.empty() || pid == std::to_string(::getpid());
    // A path socket, or an abstract one ("@name"); anything else is not the protocol's.
    if (socket_.size() < 2 || (socket_[0] != '/' && socket_[0] != '@')) socket_.clear();
#endif
}

void ServiceNotifier::ready() { send("READY=1"); }

void ServiceNotifier::alive() {
    if (!watchdog_ || !active()) return;
    const auto now = std::chrono::steady_clock::now();
    if (last_ping_ && now - *last_ping_ < std::chrono::seconds(1)) return;
    last_ping_ = now;
    send("WATCHDOG=1");
}

void ServiceNotifier::stopping() { send("STOPPING=1"); }

bool ServiceNotifier::send(const std::string& message) const {
#ifdef _WIN32
    (void)message;
    return false;
#else
    if (socket_.empty()) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socket_.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, socket_.data(), socket_.size());
    if (address.sun_path[0] == '@') address.sun_path[0] = '\0';
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + socket_.size());
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // A manager that does not read (or went away) must not block a tick: never wait.
    const ssize_t sent = ::sendto(fd, message.data(), message.size(), MSG_NOSIGNAL | MSG_DONTWAIT,
                                  reinterpret_cast<const sockaddr*>(&address), length);
    ::close(fd);
    return sent == static_cast<ssize_t>(message.size());
#endif
}

}  // namespace skyquilt::app
