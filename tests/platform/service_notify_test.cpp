// The service manager's notifications on real datagram sockets: a path or an abstract name
// (systemd gives either), the watchdog's pings held to one a second, and none for a watchdog
// meant for another process.
#include "core/platform/service_notify.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "support/temp_dir.hpp"

namespace skyquilt::app {
namespace {

// A bound datagram socket; `name` starting with '@' is abstract.
class Listener {
  public:
    // The name is copied with one byte of sun_path kept back for the terminator; a leading '@' is
    // then replaced by NUL, which Linux reads as an abstract name.
    explicit Listener(const std::string& name) {
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        name.copy(address.sun_path, sizeof address.sun_path - 1);
        if (name[0] == '@') address.sun_path[0] = '\0';
        // The address length is what delimits an abstract name, since it has no terminator: for a
        // pid of 42 the name "@skyquilt-notify-test-42" is 24 bytes, so length is
        // offsetof(sun_path) + 24, counting the leading NUL.
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
        // A bind failure is only recorded; the object is still built and later receives simply
        // time out.
        EXPECT_EQ(::bind(fd_, reinterpret_cast<const sockaddr*>(&address), length), 0);
    }
    ~Listener() { ::close(fd_); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Waits up to `ms` for one datagram and returns nullopt on timeout or error; each recv takes a
    // single datagram, so successive calls return messages in the order they were sent, and
    // anything past 256 bytes is cut.
    std::optional<std::string> receive(int ms = 200) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, ms) != 1) return std::nullopt;
        char buffer[256];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        return n < 0 ? std::nullopt : std::optional<std::string>(std::string(buffer, n));
    }

  private:
    int fd_ = -1;
};

// Sets the two variables for the object's lifetime; an empty watchdog_pid removes WATCHDOG_PID
// instead of setting it to empty text.
class Environment {
  public:
    Environment(const std::string& socket, const std::string& watchdog_pid) {
        ::setenv("NOTIFY_SOCKET", socket.c_str(), 1);
        if (watchdog_pid.empty())
            ::unsetenv("WATCHDOG_PID");
        else
            ::setenv("WATCHDOG_PID", watchdog_pid.c_str(), 1);
    }
    // Both variables are removed, not restored to any earlier value.
    ~Environment() {
        ::unsetenv("NOTIFY_SOCKET");
        ::unsetenv("WATCHDOG_PID");
    }
};

// The pid in the name keeps two runs of the test program from binding the same abstract name.
std::string abstract_name() { return "@skyquilt-notify-test-" + std::to_string(::getpid()); }

TEST(ServiceNotifier, speaks_to_a_path_socket_and_an_abstract_one) {
    testing::TempDir dir;
    for (const std::string& name : {(dir / "notify").string(), abstract_name()}) {
        Listener listener(name);
        const Environment env(name, "");
        // The notifier is made only after the environment is set.
        ServiceNotifier notifier;
        ASSERT_TRUE(notifier.active()) << name;
        notifier.ready();
        notifier.alive();
        notifier.stopping();
        // The three datagrams arrive in the order of the calls above.
        EXPECT_EQ(listener.receive(), "READY=1") << name;
        EXPECT_EQ(listener.receive(), "WATCHDOG=1") << name;
        EXPECT_EQ(listener.receive(), "STOPPING=1") << name;
    }
}

TEST(ServiceNotifier, pings_at_most_once_a_second) {
    const std::string name = abstract_name();
    Listener listener(name);
    const Environment env(name, "");
    ServiceNotifier notifier;
    // A hundred calls inside the first second produce one datagram, and the 50 ms receive confirms
    // nothing else is queued.
    for (int i = 0; i < 100; ++i) notifier.alive();
    EXPECT_EQ(listener.receive(), "WATCHDOG=1");
    EXPECT_EQ(listener.receive(50), std::nullopt);
    // 1050 ms passes the one-second spacing, so the next alive() sends again.
    std::this_thread::sleep_for(std::chrono::milliseconds(1050));
    notifier.alive();
    EXPECT_EQ(listener.receive(), "WATCHDOG=1");
}

TEST(ServiceNotifier, leaves_a_watchdog_of_another_process_alone_but_says_ready) {
    const std::string name = abstract_name();
    Listener listener(name);
    // A pid one above this process names another process, so alive() sends nothing; had it sent,
    // the first datagram would be WATCHDOG=1 instead of READY=1.
    const Environment env(name, std::to_string(::getpid() + 1));
    ServiceNotifier notifier;
    notifier.alive();
    notifier.ready();
    EXPECT_EQ(listener.receive(), "READY=1");
}

TEST(ServiceNotifier, without_a_socket_or_with_a_missing_one_sends_nothing_and_never_blocks) {
    {
        // An empty NOTIFY_SOCKET leaves the notifier inactive, and send reports false.
        const Environment env("", "");
        ServiceNotifier notifier;
        EXPECT_FALSE(notifier.active());
        EXPECT_FALSE(notifier.send("READY=1"));
    }
    testing::TempDir dir;
    // With the variable set to a path where nothing is bound, the notifier is active but send
    // fails and returns false instead of blocking.
    const Environment env((dir / "nobody-listens").string(), "");
    ServiceNotifier notifier;
    EXPECT_TRUE(notifier.active());
    EXPECT_FALSE(notifier.send("READY=1"));
}

}  // namespace
}  // namespace skyquilt::app
