// skyquilt-cli serve against a station folder someone has tampered with, and against clients
// that take their time: only the program's own pictures in img/ are served, a named pipe for
// a month's events hangs neither the page nor `status`, and slow clients neither shut the
// page to others nor hold up its stop.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "cli/background_cli.hpp"
#include "cli/http_client.hpp"
#include "cli/run_cli.hpp"
#include "core/upload/upload_settings.hpp"
#include "support/station.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::testing {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kPassword = "pw-7d1e0b-never-served";

// A complete station of "Dupont" whose UPLOAD.INI holds kPassword.
std::filesystem::path tampered_station(const TempDir& dir) {
    const auto work = dir / "station";
    write_complete_station(work);
    upload::save_upload_settings(work / "UPLOAD.INI", local_server(2121, kPassword));
    std::filesystem::create_directories(work / "img");
    return work;
}

struct Planted {
    const char* name;
    const char* target;                                // /chart.png or /upload.jpg
    void (*plant)(const std::filesystem::path& work);  // puts something in the picture's place
};

void PrintTo(const Planted& p, std::ostream* os) { *os << p.name; }

const Planted kPlanted[] = {
    {"link_to_the_settings", "/chart.png",
     [](const auto& w) {
         std::filesystem::create_symlink("../UPLOAD.INI", w / "img/Dupont_122026.png");
     }},
    {"link_to_a_system_file", "/upload.jpg",
     [](const auto& w) {
         std::filesystem::create_symlink("/etc/passwd", w / "img/Dupont_122026.jpg");
     }},
    {"link_to_a_png_outside", "/chart.png",
     [](const auto& w) {
         write_bytes(w / "elsewhere.png", std::string("\x89PNG\r\n\x1a\n", 8) + kPassword);
         std::filesystem::create_symlink(w / "elsewhere.png", w / "img/Dupont_122026.png");
     }},
    {"text_named_as_a_picture", "/upload.jpg",
     [](const auto& w) { write_bytes(w / "img/Dupont_122026.jpg", kPassword); }},
    {"png_bytes_as_the_jpeg", "/upload.jpg",
     [](const auto& w) {
         write_bytes(w / "img/Dupont_122026.jpg", std::string("\x89PNG\r\n\x1a\n", 8) + kPassword);
     }},
    {"named_pipe", "/chart.png",
     [](const auto& w) { ::mkfifo((w / "img/Dupont_122026.png").c_str(), 0644); }},
    {"folder", "/chart.png",
     [](const auto& w) { std::filesystem::create_directory(w / "img/Dupont_122026.png"); }},
};

class ServePlanted : public ::testing::TestWithParam<Planted> {};

// Whatever stands in a picture's place, the answer is the grey placeholder, never its bytes.
TEST_P(ServePlanted, only_the_programs_own_pictures_are_served) {
    TempDir dir;
    const auto work = tampered_station(dir);
    GetParam().plant(work);
    BackgroundCli serve({"serve", "--workdir", work.string(), "--listen", "127.0.0.1:0", "--at",
                         "2026-12-31T10:00"});
    const int port = serve.port();
    ASSERT_GT(port, 0) << serve.err();
    const auto placeholder = http_get(port, "/chart.png?month=2026-11");
    ASSERT_EQ(placeholder.body.rfind("\x89PNG", 0), 0u);
    const auto start = Clock::now();
    const auto answer = http_get(port, std::string(GetParam().target) + "?month=2026-12");
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(header_of(answer, "Content-Type"), "image/png");
    EXPECT_EQ(answer.body, placeholder.body);
    EXPECT_EQ(answer.body.find(kPassword), std::string::npos);
    EXPECT_EQ(answer.body.find("root:"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Plants, ServePlanted, ::testing::ValuesIn(kPlanted),
                         [](const auto& info) { return std::string(info.param.name); });

// The pictures the program wrote are served, through a link inside img/ too.
TEST(ServePictures, pictures_in_img_are_served_through_links_inside_it) {
    TempDir dir;
    const auto work = tampered_station(dir);
    const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(5000, 'j');
    write_bytes(work / "img/Dupont_122026.jpg", jpeg);
    BackgroundCli serve({"serve", "--workdir", work.string(), "--listen", "127.0.0.1:0", "--at",
                         "2026-12-31T10:00"});
    const int port = serve.port();
    ASSERT_GT(port, 0) << serve.err();
    const std::string png = http_get(port, "/chart.png?month=2026-11").body;
    write_bytes(work / "img/drawn.png", png + "chart of december");
    std::filesystem::create_symlink("drawn.png", work / "img/Dupont_122026.png");
    EXPECT_EQ(http_get(port, "/chart.png?month=2026-12").body, png + "chart of december");
    const auto upload = http_get(port, "/upload.jpg?month=2026-12");
    EXPECT_EQ(header_of(upload, "Content-Type"), "image/jpeg");
    EXPECT_EQ(upload.body, jpeg);
}

// A named pipe in the place of the month's event log hangs neither `status` nor the page.
TEST(ServeTampered, a_named_pipe_for_the_event_log_hangs_nothing) {
    TempDir dir;
    const auto work = tampered_station(dir);
    std::filesystem::create_directories(work / "events");
    ASSERT_EQ(::mkfifo((work / "events/events-2026-12.log").c_str(), 0644), 0);
    const auto status =
        run_cli({"status", "--workdir", work.string(), "--at", "2026-12-31T10:00"}, 10);
    EXPECT_EQ(status.exit_code, 0) << status.err;
    BackgroundCli serve({"serve", "--workdir", work.string(), "--listen", "127.0.0.1:0", "--at",
                         "2026-12-31T10:00"});
    const int port = serve.port();
    ASSERT_GT(port, 0) << serve.err();
    for (const char* path : {"/", "/panel"}) {
        const auto start = Clock::now();
        EXPECT_EQ(http_raw(port,
                           "GET " + std::string(path) +
                               " HTTP/1.1\r\nHost: s\r\nConnection: close\r\n\r\n",
                           5000)
                      .status,
                  200)
            << path;
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(2)) << path;
    }
    const auto stop_asked = Clock::now();
    EXPECT_EQ(serve.stop(), 0) << serve.err();
    EXPECT_LT(Clock::now() - stop_asked, std::chrono::seconds(2));
}

// A live record `status` cannot read is named, not shown as "no live mode".
TEST(ServeTampered, a_live_record_that_cannot_be_read_is_named_by_status) {
    TempDir dir;
    const auto work = tampered_station(dir);
    ASSERT_EQ(::mkfifo((work / "LIVE.INI").c_str(), 0644), 0);
    const auto status =
        run_cli({"status", "--workdir", work.string(), "--at", "2026-12-31T10:00"}, 10);
    EXPECT_EQ(status.exit_code, 0) << status.err;
    EXPECT_NE(
        status.out.find("Live source:     unknown (Cannot read " + (work / "LIVE.INI").string() +
                        ": it is a named pipe, not a regular file)\n"),
        std::string::npos)
        << status.out;
}

// Clients that send a header line every two seconds and never end their request.
class SlowClients {
  public:
    SlowClients(int port, int count) {
        for (int i = 0; i < count; ++i)
            threads_.emplace_back([this, port] {
                const int fd = connect_local(port);
                std::string line = "GET / HTTP/1.1\r\n";
                bool cut = false;
                for (int n = 0; !done_ && !cut; ++n) {
                    cut = ::send(fd, line.data(), line.size(), MSG_NOSIGNAL) <= 0;
                    line = "X-Slow-" + std::to_string(n) + ": still coming\r\n";
                    // Two seconds to the next line, watching for the server's hang-up.
                    for (int t = 0; t < 20 && !done_ && !cut; ++t) {
                        pollfd p{fd, POLLIN, 0};
                        char byte;
                        cut = ::poll(&p, 1, 100) > 0 && ::recv(fd, &byte, 1, 0) <= 0;
                    }
                }
                if (cut) ++cut_;
                ::close(fd);
            });
    }
    ~SlowClients() {
        done_ = true;
        for (auto& t : threads_) t.join();
    }
    int cut() const { return cut_; }

  private:
    std::atomic<bool> done_{false};
    std::atomic<int> cut_{0};
    std::vector<std::thread> threads_;
};

// Four slow clients leave the page to the others, are cut off after a few seconds, and the
// server stops within two seconds whatever they do.
TEST(ServeSlowClients, slow_clients_leave_room_for_others_and_the_stop_is_prompt) {
    TempDir dir;
    const auto work = tampered_station(dir);
    BackgroundCli serve({"serve", "--workdir", work.string(), "--listen", "127.0.0.1:0"});
    const int port = serve.port();
    ASSERT_GT(port, 0) << serve.err();
    SlowClients slow(port, 4);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int served = 0;
    const auto end = Clock::now() + std::chrono::seconds(9);
    while (Clock::now() < end) {
        const auto start = Clock::now();
        const auto page =
            http_raw(port, "GET /panel HTTP/1.1\r\nHost: s\r\nConnection: close\r\n\r\n", 3000);
        EXPECT_EQ(page.status, 200);
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
        served += page.status == 200;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_GE(served, 20);
    // Each slow client was let go at its request's deadline.
    EXPECT_EQ(slow.cut(), 4);
    SlowClients more(port, 8);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto stop_asked = Clock::now();
    EXPECT_EQ(serve.stop(), 0) << serve.err();
    EXPECT_LT(Clock::now() - stop_asked, std::chrono::seconds(2));
}

}  // namespace
}  // namespace skyquilt::testing
