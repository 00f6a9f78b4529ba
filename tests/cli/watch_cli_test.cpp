// A station nobody watches: a live run speaks systemd's notify protocol (ready, a watchdog ping
// per completed tick, stopping) on a real datagram socket, and a live run stopped by SIGSTOP,
// which holds its lock but does nothing, is told hung by `status`, the station page and `serve`.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <optional>
#include <sstream>
#include <thread>

#include "cli/background_cli.hpp"
#include "cli/http_client.hpp"
#include "cli/run_cli.hpp"
#include "core/alert/alert_settings.hpp"
#include "support/smtp_server.hpp"
#include "support/station.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::testing {
namespace {

// A Unix datagram socket in a temporary folder, named to the programs started meanwhile by
// NOTIFY_SOCKET, as systemd names its own.
class NotifySocket {
  public:
    explicit NotifySocket(const std::filesystem::path& path) {
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string name = path.string();
        name.copy(address.sun_path, sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::setenv("NOTIFY_SOCKET", name.c_str(), 1);
    }
    ~NotifySocket() {
        ::unsetenv("NOTIFY_SOCKET");
        ::close(fd_);
    }
    NotifySocket(const NotifySocket&) = delete;
    NotifySocket& operator=(const NotifySocket&) = delete;

    // The next datagram, or nothing after `limit`.
    std::optional<std::string> receive(std::chrono::milliseconds limit) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(limit.count())) != 1) return std::nullopt;
        char buffer[512];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n < 0) return std::nullopt;
        return std::string(buffer, static_cast<std::size_t>(n));
    }

    // Waits for `message`, passing over others; false after `limit`.
    bool wait_for(const std::string& message, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (auto now = std::chrono::steady_clock::now(); now < end;
             now = std::chrono::steady_clock::now()) {
            const auto got =
                receive(std::chrono::duration_cast<std::chrono::milliseconds>(end - now));
            if (got == message) return true;
        }
        return false;
    }

  private:
    int fd_ = -1;
};

std::string line_of(const std::string& out, const std::string& label) {
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(label + ":", 0) == 0)
            return line.substr(line.find_first_not_of(' ', label.size() + 1));
    return "(no " + label + " line)";
}

// The value of `key` in the live status file ("key = value" lines).
std::string status_value(const std::filesystem::path& work, const std::string& key) {
    std::istringstream in(read_bytes(work / "live-status.txt"));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind(key + " = ", 0) == 0) return line.substr(key.size() + 3);
    }
    return "";
}

// "YYYY-MM-DD hh:mm:ss" plus `minutes`, as "YYYY-MM-DDThh:mm" (`--at`).
std::string minutes_after(const std::string& stamp, int minutes) {
    std::tm t{};
    std::istringstream(stamp) >> std::get_time(&t, "%Y-%m-%d %H:%M");
    std::time_t at = ::timegm(&t) + minutes * 60;
    std::tm later{};
    ::gmtime_r(&at, &later);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M", &later);
    return text;
}

// A station whose Meteor MSD live start was saved by a short simulated run.
std::filesystem::path saved_station(const TempDir& dir) {
    const auto work = dir / "station";
    write_complete_station(work);
    const auto hor =
        write_msd_day(work / "msd", 2026, 12, 31, [](int h) { return h == 3 ? 0 : 10 + h; });
    const auto run = run_cli({"live", "msd", hor.string(), "--workdir", work.string(), "--simulate",
                              "2026-12-31T01:00", "2026-12-31T01:05"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return work;
}

TEST(Watchdog, a_simulated_run_says_ready_then_alive_then_stopping) {
    TempDir dir;
    const auto work = dir / "station";
    write_complete_station(work);
    const auto hor = write_msd_day(work / "msd", 2026, 12, 31, [](int h) { return 10 + h; });
    NotifySocket notify(dir / "notify");
    const auto run = run_cli({"live", "msd", hor.string(), "--workdir", work.string(), "--simulate",
                              "2026-12-31T01:00", "2026-12-31T03:00"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::vector<std::string> got;
    while (const auto message = notify.receive(std::chrono::milliseconds(200)))
        got.push_back(*message);
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got.front(), "READY=1");
    EXPECT_EQ(got.back(), "STOPPING=1");
    for (std::size_t i = 1; i + 1 < got.size(); ++i) EXPECT_EQ(got[i], "WATCHDOG=1");
}

TEST(Watch, a_stopped_live_run_stops_its_pings_and_is_told_hung_by_status_the_page_and_serve) {
    TempDir dir;
    const auto work = saved_station(dir);
    NotifySocket notify(dir / "notify");
    BackgroundCli live({"live", "--resume", "--workdir", work.string()});
    ASSERT_TRUE(notify.wait_for("READY=1", std::chrono::seconds(30))) << live.out() << live.err();
    // A tick a second, a ping after each.
    ASSERT_TRUE(notify.wait_for("WATCHDOG=1", std::chrono::seconds(5)));
    ASSERT_TRUE(notify.wait_for("WATCHDOG=1", std::chrono::seconds(5)));
    for (int i = 0; i < 200 && status_value(work, "last tick").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string last_tick = status_value(work, "last tick");
    ASSERT_FALSE(last_tick.empty()) << read_bytes(work / "live-status.txt");

    // Hung as on a network share that stopped answering: the lock is held, nothing happens.
    ASSERT_EQ(::kill(live.pid(), SIGSTOP), 0);
    while (notify.receive(std::chrono::milliseconds(100))) {
    }
    EXPECT_FALSE(notify.receive(std::chrono::milliseconds(2500))) << "pings from a stopped run";

    const std::string running =
        "running (skyquilt-cli, process " + std::to_string(live.pid()) + ")";
    const std::string hung = "no refresh since " + last_tick.substr(11, 5);
    const auto soon =
        run_cli({"status", "--workdir", work.string(), "--at", minutes_after(last_tick, 60)});
    EXPECT_EQ(line_of(soon.out, "Live mode"), running) << soon.out;
    const std::string later = minutes_after(last_tick, 6 * 60 + 5);
    const auto status = run_cli({"status", "--workdir", work.string(), "--at", later});
    const std::string live_mode = line_of(status.out, "Live mode");
    EXPECT_EQ(live_mode.rfind(running + ", but " + hung + " ", 0), 0u) << status.out;
    EXPECT_NE(live_mode.find(" (6 h): live mode may be hung"), std::string::npos) << status.out;

    // The keeper's alerts are set: serve mails the hang the live run cannot tell.
    SmtpServerOptions mail_options;
    mail_options.maildir = dir / "mail";
    SmtpServer mail(mail_options);
    alert::AlertSettings alerts;
    alerts.email = "keeper@example.org";
    alerts.server = "127.0.0.1";
    alerts.port = mail.port();
    alerts.tls = alert::SmtpTls::None;
    alert::save_alert_settings(work / alert::kAlertSettingsFileName, alerts);

    // serve, apart from the live run, notices it at once and says it once; the page shows it.
    BackgroundCli serve(
        {"serve", "--workdir", work.string(), "--listen", "127.0.0.1:0", "--at", later});
    const int port = serve.port();
    ASSERT_GT(port, 0) << serve.err();
    ASSERT_TRUE(serve.wait_for(" hung " + hung)) << serve.out() << serve.err();
    const auto page = http_get(port, "/");
    EXPECT_NE(page.body.find("<dd>" + live_mode + "</dd>"), std::string::npos) << page.body;
    // A feed reader hears of it too: the hung process cannot log it.
    const auto feed = http_get(port, "/feed.atom");
    EXPECT_NE(feed.body.find("<title>Live mode may be hung</title>"), std::string::npos)
        << feed.body;
    EXPECT_NE(feed.body.find(hung), std::string::npos) << feed.body;
    const auto mails = mail.wait_for(1);
    ASSERT_EQ(mails.size(), 1u) << serve.out();
    const auto subject = mails[0].find("Subject: Station Jean Dupont (Lyon): " + hung + " ");
    ASSERT_NE(subject, std::string::npos) << mails[0];
    EXPECT_EQ(mails[0].find(" (6 h): live mode may be hung\r\n", subject),
              mails[0].find("\r\n", subject) - 29)
        << mails[0];
    EXPECT_NE(mails[0].find("\r\nLive mode: " + hung), std::string::npos) << mails[0];
    EXPECT_NE(mails[0].find("\r\nStation page: http://127.0.0.1:" + std::to_string(port) + "/\r\n"),
              std::string::npos)
        << mails[0];
    EXPECT_TRUE(serve.wait_for(" mail sent ")) << serve.out();

    // Woken again, it pings again and stops cleanly.
    ASSERT_EQ(::kill(live.pid(), SIGCONT), 0);
    EXPECT_TRUE(notify.wait_for("WATCHDOG=1", std::chrono::seconds(5)));
    EXPECT_EQ(live.stop(SIGTERM), 0) << live.out() << live.err();
    EXPECT_TRUE(notify.wait_for("STOPPING=1", std::chrono::seconds(2)));
}

}  // namespace
}  // namespace skyquilt::testing
