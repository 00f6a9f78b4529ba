// skyquilt-cli serve, run as its own process beside a station that ran live mode on a simulated
// clock: the page as first served, and hostile requests (traversal, other methods, missing or
// wrong tokens, oversized requests, many slow connections) refused without serving anything
// outside the page's own list.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "cli/background_cli.hpp"
#include "cli/http_client.hpp"
#include "cli/run_cli.hpp"
#include "core/station/settings.hpp"
#include "core/upload/upload_settings.hpp"
#include "support/ftp_server.hpp"
#include "support/station.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::testing {
namespace {

constexpr const char* kSecret = "SECRET-4f1c9a: never served";

// A station that uploads every ten minutes to `port` and ran live mode from 20:50 to 21:20 on
// 31 December 2026 (Meteor MSD, hour h counting 10 + h). A file beside it holds kSecret.
std::filesystem::path ran_station(const std::filesystem::path& work, int port) {
    write_uploading_station(work, work / "msd", local_server(port));
    write_msd_day(work / "msd", 2026, 12, 31, [](int h) { return h == 3 ? 0 : 10 + h; });
    write_bytes(work / "secret.txt", kSecret);
    write_bytes(work.parent_path() / "secret.txt", kSecret);
    const auto run = run_cli({"live", "msd", (work / "msd" / "31-12-26.hor").string(), "--workdir",
                              work.string(), "--simulate", "2026-12-31T20:50", "2026-12-31T21:20"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return work;
}

std::string escaped(std::string text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

class ServedStation : public ::testing::Test {
  protected:
    void SetUp() override { ran_station(work, ftp.port()); }
    TempDir dir;
    FtpServer ftp{serving(dir / "server")};
    std::filesystem::path work = dir / "station";
};

TEST_F(ServedStation, the_page_as_first_served_shows_what_status_prints_and_the_months_pictures) {
    BackgroundCli serve({"serve", "--workdir", work.string(), "--listen", "127.0.0.1:0", "--at",
                         "2026-12-31T21:20"});
    const int port = serve.port();
    ASSERT_GT(port, 0) << serve.out() << serve.err();
    const auto page = http_get(port, "/");
    ASSERT_EQ(page.status, 200) << page.head;
    EXPECT_NE(page.body.find("<h1 id=\"station\">Jean Dupont</h1>"), std::string::npos)
        << page.body;
    EXPECT_NE(page.body.find("<img id=\"chart\" src=\"/chart.png?month=2026-12\""),
              std::string::npos);
    EXPECT_NE(page.body.find("<td class=\"none\">???"
                             "</td>"),
              std::string::npos);
    EXPECT_NE(page.body.find(" upload done Dupont_122026vesk.TXT Dupont_122026.jpg</li>"),
              std::string::npos)
        << page.body;

    // Every line `status` prints, label and value, is on the page.
    const auto status = run_cli({"status", "--workdir", work.string(), "--at", "2026-12-31T21:20"});
    ASSERT_EQ(status.exit_code, 0) << status.err;
    std::istringstream lines(status.out);
    int seen = 0;
    for (std::string line; std::getline(lines, line); ++seen) {
        const auto colon = line.find(':');
        const std::string label = line.substr(0, colon);
        const std::string value = line.substr(line.find_first_not_of(' ', colon + 1));
        EXPECT_NE(page.body.find("<dt>" + escaped(label) + "</dt><dd>" + escaped(value) + "</dd>"),
                  std::string::npos)
            << line;
    }
    EXPECT_EQ(seen, 11) << status.out;  // every line status prints, without meteors too

    // The pictures are the files the program wrote; a month without one gets the placeholder.
    EXPECT_EQ(http_get(port, "/chart.png?month=2026-12").body,
              read_bytes(work / "img/Dupont_122026.png"));
    EXPECT_EQ(http_get(port, "/upload.jpg").body, read_bytes(work / "img/Dupont_122026.jpg"));
    const auto none = http_get(port, "/chart.png?month=2026-11");
    EXPECT_EQ(none.status, 200);
    EXPECT_EQ(none.body.rfind("\x89PNG", 0), 0u);
    EXPECT_NE(none.body, read_bytes(work / "img/Dupont_122026.png"));
    const auto head = http_get(port, "/", "", "HEAD");
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.empty());
    EXPECT_NE(header_of(page, "Content-Security-Policy").find("default-src 'none'"),
              std::string::npos);
}

// The page in headless Chromium (tests/cli/station_page_browser.py); skipped when Chromium,
// chromedriver or Selenium is missing.
TEST_F(ServedStation, the_page_in_chromium_follows_live_mode_on_a_phone_and_a_desktop) {
    BackgroundCli serve({"serve", "--workdir", work.string(), "--listen", "127.0.0.1:0", "--at",
                         "2026-12-31T21:20"});
    const int port = serve.port();
    ASSERT_GT(port, 0) << serve.err();
    const auto status = run_cli({"status", "--workdir", work.string(), "--at", "2026-12-31T21:20"});
    std::string total = status.out.substr(status.out.find("Month 12/2026:") + 14);
    total =
        total.substr(total.find_first_not_of(' '), total.find('\n') - total.find_first_not_of(' '));
    const std::vector<std::string> args = {
        "/usr/bin/python3",
        std::string(SKYQUILT_SOURCE_DIR) + "/tests/cli/station_page_browser.py",
        "--url",
        "http://127.0.0.1:" + std::to_string(port) + "/",
        "--cli",
        SKYQUILT_CLI_PATH,
        "--workdir",
        work.string(),
        "--hor",
        (work / "msd/31-12-26.hor").string(),
        "--chart",
        (work / "img/Dupont_122026.png").string(),
        "--total",
        total,
        "--screenshots",
        SKYQUILT_SCREENSHOT_DIR};
    const auto run = run_program(args, 120);
    if (run.exit_code == 77) GTEST_SKIP() << run.out;
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
}

struct SilenceCase {
    const char* name;
    std::string log;  // the event log of December 2026
    const char* shown;
};

void PrintTo(const SilenceCase& c, std::ostream* os) { *os << c.name; }

const SilenceCase kSilence[] = {
    {"warned",
     "2026-12-31 08:00:00 start msd /s/31-12-26.hor\r\n"
     "2026-12-31 12:00:00 silence MSD since 2026-12-31 09:00\r\n",
     "no new data from MSD since 2026-12-31 09:00 (warned 2026-12-31 12:00)"},
    {"data_back",
     "2026-12-31 12:00:00 silence MSD since 2026-12-31 09:00\r\n"
     "2026-12-31 13:00:00 data-back MSD\r\n",
     "none"},
    {"restarted_since",
     "2026-12-31 12:00:00 silence MSD since 2026-12-31 09:00\r\n2026-12-31 14:00:00 start msd "
     "x\r\n",
     "none"},
    {"no_details", "2026-12-31 12:00:00 silence\r\n",
     "no new data from the source (warned 2026-12-31 12:00)"},
    {"no_log", "", "none"},
};

class StatusSilence : public ::testing::TestWithParam<SilenceCase> {};

// The silence warning comes from the event log, the same for `status` and the page.
TEST_P(StatusSilence, shows_the_last_warning_unless_data_came_back) {
    TempDir dir;
    write_complete_station(dir.path());
    if (!GetParam().log.empty()) write_bytes(dir / "events/events-2026-12.log", GetParam().log);
    const auto status =
        run_cli({"status", "--workdir", dir.path().string(), "--at", "2026-12-31T21:20"});
    ASSERT_EQ(status.exit_code, 0) << status.err;
    EXPECT_NE(status.out.find(std::string("Silence:         ") + GetParam().shown + "\n"),
              std::string::npos)
        << status.out;
}

INSTANTIATE_TEST_SUITE_P(Logs, StatusSilence, ::testing::ValuesIn(kSilence),
                         [](const auto& info) { return std::string(info.param.name); });

struct Hostile {
    const char* name;
    std::string request;  // sent as it is
    int status;           // the refusal expected, when the server answers at all
};

void PrintTo(const Hostile& h, std::ostream* os) { *os << h.name; }

std::string get(const std::string& target) {
    return "GET " + target + " HTTP/1.1\r\nHost: station\r\nConnection: close\r\n\r\n";
}

const Hostile kHostile[] = {
    {"parent", get("/../secret.txt"), 404},
    {"parent_after_name", get("/chart.png/../../secret.txt"), 404},
    {"encoded_parent", get("/%2e%2e/secret.txt"), 404},
    {"encoded_slash", get("/..%2fsecret.txt"), 404},
    {"double_encoded", get("/%252e%252e%252fsecret.txt"), 404},
    {"absolute_path", get("//etc/passwd"), 404},
    {"absolute_uri", get("http://station/../secret.txt"), 404},
    {"backslashes", get("/..\\..\\secret.txt"), 404},
    {"encoded_backslash", get("/..%5csecret.txt"), 404},
    {"nul_byte", get("/chart.png%00/../secret.txt"), 404},
    {"working_folder_file", get("/COLOR.INI"), 404},
    {"month_as_path", get("/chart.png?month=../../secret"), 400},
    {"post", "POST / HTTP/1.1\r\nHost: s\r\nContent-Length: 3\r\nConnection: close\r\n\r\nabc",
     405},
    {"put",
     "PUT /secret.txt HTTP/1.1\r\nHost: s\r\nContent-Length: 3\r\nConnection: close\r\n\r\nabc",
     405},
    {"delete", "DELETE /chart.png HTTP/1.1\r\nHost: s\r\nConnection: close\r\n\r\n", 405},
    {"options", "OPTIONS / HTTP/1.1\r\nHost: s\r\nConnection: close\r\n\r\n", 405},
    {"long_uri", get("/" + std::string(20000, 'a')), 414},
    {"long_header",
     "GET / HTTP/1.1\r\nHost: s\r\nX-Big: " + std::string(100000, 'b') +
         "\r\nConnection: close\r\n\r\n",
     400},
    {"large_body",
     "POST / HTTP/1.1\r\nHost: s\r\nContent-Length: 1000000\r\nConnection: close\r\n\r\n" +
         std::string(1000000, 'c'),
     405},
    {"many_header_lines",
     "GET / HTTP/1.1\r\nHost: s\r\n" + std::string(400, 'x') +
         [] {
             std::string lines;
             for (int i = 0; i < 2000; ++i)
                 lines += "X-Line-" + std::to_string(i) + ": " + std::string(900, 'h') + "\r\n";
             return lines;
         }() +
         "Connection: close\r\n\r\n",
     400},
    {"garbage", "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03 not http\r\n\r\n", 400},
};

class ServeHostile : public ::testing::TestWithParam<Hostile> {};

TEST_P(ServeHostile, is_refused_and_serves_nothing_outside_the_list) {
    TempDir dir;
    const auto work = dir / "station";
    write_complete_station(work);
    write_bytes(work / "secret.txt", kSecret);
    write_bytes(dir / "secret.txt", kSecret);
    BackgroundCli serve({"serve", "--workdir", work.string(), "--listen", "127.0.0.1:0"});
    const int port = serve.port();
    ASSERT_GT(port, 0) << serve.err();
    const auto answer = http_raw(port, GetParam().request);
    // A connection closed without an answer is a refusal too.
    if (answer.status != 0) {
        EXPECT_EQ(answer.status, GetParam().status) << answer.head;
    }
    EXPECT_EQ((answer.head + answer.body).find("SECRET"), std::string::npos);
    EXPECT_EQ((answer.head + answer.body).find("[FIRST NAME]"), std::string::npos);
    // The server goes on answering.
    EXPECT_EQ(http_get(port, "/station.css").status, 200);
}

INSTANTIATE_TEST_SUITE_P(Requests, ServeHostile, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ServeToken, another_address_asks_the_token_made_once_on_every_request) {
    TempDir dir;
    const auto work = dir / "station";
    write_complete_station(work);
    std::string token;
    {
        BackgroundCli first({"serve", "--workdir", work.string(), "--listen", "0.0.0.0:0"});
        ASSERT_TRUE(first.wait_for("?token=")) << first.out() << first.err();
        const std::string out = first.out();
        token = out.substr(out.find("?token=") + 7, 64);
        EXPECT_NE(out.find("shown only this once"), std::string::npos) << out;
    }
    struct stat info {};
    ASSERT_EQ(::stat((work / "serve-token.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(read_bytes(work / "serve-token.txt"), token + "\r\n");

    BackgroundCli serve({"serve", "--workdir", work.string(), "--listen", "0.0.0.0:0"});
    const int port = serve.port();
    ASSERT_GT(port, 0) << serve.err();
    EXPECT_EQ(serve.out().find(token), std::string::npos) << "shown again";
    std::string wrong = token;
    wrong[63] = wrong[63] == '0' ? '1' : '0';
    for (const char* path : {"/", "/panel", "/chart.png", "/upload.jpg", "/station.css",
                             "/station.js", "/secret.txt"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(http_get(port, path).status, 401);
        EXPECT_EQ(http_get(port, path, "Cookie: skyquilt_token=" + wrong + "\r\n").status, 401);
        EXPECT_EQ(http_get(port, path, "Authorization: Bearer " + wrong + "\r\n").status, 401);
        EXPECT_EQ(http_get(port, std::string(path) + "?token=" + wrong).status, 401);
        EXPECT_EQ(http_get(port, std::string(path) + "?token=" + token.substr(0, 63)).status, 401);
    }
    const auto refused = http_get(port, "/");
    EXPECT_EQ(refused.body.find(token), std::string::npos);
    // The token in the address is traded for a cookie, and the address loses it.
    const auto traded = http_get(port, "/?month=2026-12&token=" + token);
    EXPECT_EQ(traded.status, 303);
    EXPECT_EQ(header_of(traded, "Location"), "/?month=2026-12");
    EXPECT_EQ(header_of(traded, "Set-Cookie"),
              "skyquilt_token=" + token + "; Path=/; HttpOnly; SameSite=Strict");
    EXPECT_EQ(http_get(port, "/", "Cookie: theme=dark; skyquilt_token=" + token + "\r\n").status,
              200);
    EXPECT_EQ(http_get(port, "/chart.png", "Authorization: Bearer " + token + "\r\n").status, 200);
    EXPECT_EQ(http_get(port, "/secret.txt", "Authorization: Bearer " + token + "\r\n").status, 404);
}

TEST(ServeToken, a_token_file_others_may_read_is_refused) {
    TempDir dir;
    const auto work = dir / "station";
    write_complete_station(work);
    write_bytes(work / "serve-token.txt", std::string(64, 'a') + "\r\n");
    ::chmod((work / "serve-token.txt").c_str(), 0644);
    const auto run = run_cli({"serve", "--workdir", work.string(), "--listen", "0.0.0.0:0"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("others may read or change it"), std::string::npos) << run.err;
}

int count_in(const std::filesystem::path& folder) {
    int n = 0;
    std::error_code ec;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder, ec)) ++n;
    return n;
}

int threads_of(pid_t pid) {
    std::istringstream in(read_bytes("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
    return -1;
}

// A port on 127.0.0.1 taken by a listening socket of this test (left open until it ends).
int connect_listening_socket() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd, 1);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    return ntohs(addr.sin_port);
}

// `n` connections that send part of a request and then nothing, not waited for: those beyond
// the server's bound stay in the system's queue.
std::vector<int> slow_connections(int port, int n) {
    std::vector<int> slow;
    for (int i = 0; i < n; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        const std::string part = "GET / HTTP/1.1\r\nHost: sta";
        ::send(fd, part.data(), part.size(), MSG_NOSIGNAL);
        slow.push_back(fd);
    }
    return slow;
}

TEST(ServeSlowClients, many_slow_connections_hold_bounded_threads_and_sockets) {
    TempDir dir;
    const auto work = dir / "station";
    write_complete_station(work);
    BackgroundCli serve({"serve", "--workdir", work.string(), "--listen", "127.0.0.1:0"});
    const int port = serve.port();
    ASSERT_GT(port, 0) << serve.err();
    const auto fds = std::filesystem::path("/proc") / std::to_string(serve.pid()) / "fd";
    const int idle_fds = count_in(fds);
    const std::vector<int> slow = slow_connections(port, 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Eight workers, eight waiting and one held by the accepting thread: the rest wait in the
    // system's queue, not in the server.
    EXPECT_LE(count_in(fds), idle_fds + 17);
    EXPECT_LE(threads_of(serve.pid()), 10);
    for (int fd : slow) ::close(fd);
    // Once they are gone, the page is answered again.
    EXPECT_EQ(http_get(port, "/station.css").status, 200);
}

long peak_rss_kib(pid_t pid) {
    std::istringstream in(read_bytes("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Header lines are bounded one by one by the library, and their sum by the connection budget:
// four connections pouring header lines in make the server hold little more than the budget.
TEST(ServeSlowClients, a_flood_of_header_lines_is_cut_off_with_bounded_memory) {
    TempDir dir;
    const auto work = dir / "station";
    write_complete_station(work);
    BackgroundCli serve({"serve", "--workdir", work.string(), "--listen", "127.0.0.1:0"});
    const int port = serve.port();
    ASSERT_GT(port, 0) << serve.err();
    const long before = peak_rss_kib(serve.pid());
    std::string lines = "GET / HTTP/1.1\r\nHost: s\r\n";
    while (lines.size() < (1u << 20)) lines += "X-Flood: " + std::string(4000, 'f') + "\r\n";
    std::vector<std::thread> floods;
    for (int i = 0; i < 4; ++i)
        floods.emplace_back([&] {
            const int fd = connect_local(port);
            // 32 MiB each, unless the server closes first.
            for (int k = 0; k < 32; ++k)
                if (::send(fd, lines.data(), lines.size(), MSG_NOSIGNAL) <= 0) break;
            ::close(fd);
        });
    for (auto& t : floods) t.join();
    EXPECT_LT(peak_rss_kib(serve.pid()) - before, 16 * 1024);
    EXPECT_EQ(http_get(port, "/station.css").status, 200);
}

// Clients that leave in the middle of a large picture (reset, not read) cost the server
// nothing: no signal ends it, and the next request is answered.
TEST(ServeSlowClients, clients_leaving_mid_answer_leave_the_server_running) {
    TempDir dir;
    const auto work = dir / "station";
    write_complete_station(work);
    write_bytes(work / "img/Dupont_122026.jpg",
                std::string("\xFF\xD8\xFF\xE0", 4) + std::string((5 << 20) - 4, 'j'));
    BackgroundCli serve({"serve", "--workdir", work.string(), "--listen", "127.0.0.1:0", "--at",
                         "2026-12-31T10:00"});
    const int port = serve.port();
    ASSERT_GT(port, 0) << serve.err();
    for (int i = 0; i < 5; ++i) {
        const int fd = connect_local(port);
        const std::string request = "GET /upload.jpg HTTP/1.1\r\nHost: s\r\n\r\n";
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        char some[100];
        ::recv(fd, some, sizeof some, 0);
        const linger reset{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        ::close(fd);
    }
    EXPECT_EQ(http_get(port, "/upload.jpg").body.size(), std::size_t{5} << 20);
    EXPECT_EQ(serve.stop(), 0) << serve.err();
}

// A station in live mode on the computer's clock with its page inside: the page shows it
// running; slow clients holding the page's connections do not hold up live mode, which stops at
// once on SIGTERM; a page that cannot listen costs only the page.
TEST(ServeInsideLive,
     slow_clients_do_not_hold_up_live_mode_and_a_page_that_cannot_listen_costs_only_it) {
    TempDir dir;
    const auto work = dir / "station";
    write_complete_station(work);
    write_msd_day(work / "msd", 2026, 12, 31, [](int h) { return 10 + h; });
    // A short simulated run saves the live start that --resume takes up.
    ASSERT_EQ(run_cli({"live", "msd", (work / "msd/31-12-26.hor").string(), "--workdir",
                       work.string(), "--simulate", "2026-12-31T01:00", "2026-12-31T01:05"})
                  .exit_code,
              0);
    {
        BackgroundCli live(
            {"live", "--resume", "--workdir", work.string(), "--serve", "127.0.0.1:0"});
        const int port = live.port(true);
        ASSERT_GT(port, 0) << live.out() << live.err();
        ASSERT_TRUE(live.wait_for(" write ")) << live.out();
        const auto page = http_get(port, "/");
        EXPECT_NE(page.body.find("<dd>running (skyquilt-cli, process " +
                                 std::to_string(live.pid()) + ")</dd>"),
                  std::string::npos)
            << page.body;
        const std::vector<int> slow = slow_connections(port, 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(live.pid(), SIGTERM);
        // The live cycle answers the stop itself, whatever the page's connections are doing.
        EXPECT_TRUE(live.wait_for(" stop\n", false, std::chrono::seconds(3))) << live.out();
        EXPECT_EQ(live.stop(), 0) << live.err();
        for (int fd : slow) ::close(fd);
        EXPECT_NE(read_bytes(work / "live-status.txt").find("stopped = "), std::string::npos);
    }
    const int taken = connect_listening_socket();
    BackgroundCli live({"live", "--resume", "--workdir", work.string(), "--serve",
                        "127.0.0.1:" + std::to_string(taken)});
    EXPECT_TRUE(live.wait_for("no station page: cannot listen on 127.0.0.1:", true)) << live.err();
    EXPECT_TRUE(live.wait_for(" write ")) << live.out();
    EXPECT_EQ(live.stop(), 0) << live.err();
}

}  // namespace
}  // namespace skyquilt::testing
