// The station page's server beside a running station: requests per second for the page, its
// refreshed part and the chart with `skyquilt-cli serve` held to one core, and the server's
// memory and processor time, idle and under that load. The station is a working folder with
// December 2026 counted from Meteor MSD files, live mode running beside it on the computer's
// clock. Both programs are the built skyquilt-cli, run as a user runs them.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/http_client.hpp"
#include "support/process.hpp"
#include "support/station.hpp"

namespace {

namespace fs = std::filesystem;

// The built skyquilt-cli with `args`.
std::vector<std::string> cli(std::vector<std::string> args) {
    args.insert(args.begin(), SKYQUILT_CLI_PATH);
    return args;
}

// Both output streams into `out`, the process held to `cpu`.
skyquilt::testing::ChildOptions logged_on_cpu(const fs::path& out, int cpu) {
    skyquilt::testing::ChildOptions options;
    options.out = options.err = out;
    options.cpu = cpu;
    return options;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

long status_kib(pid_t pid, const std::string& key) {
    std::istringstream in(slurp("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    return -1;
}

// User and system time of a process, in seconds.
double cpu_seconds(pid_t pid) {
    const std::string stat = slurp("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream in(stat.substr(stat.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; in >> field && i <= 15; ++i)
        if (i == 14 || i == 15) ticks += std::stod(field);
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// December 2026 counted, live mode running on the computer's clock and the page's server on
// CPU 0, for the whole program.
class Station {
  public:
    Station() {
        char name[] = "/tmp/skyquilt-bench-serve-XXXXXX";
        folder_ = ::mkdtemp(name);
        const fs::path work = folder_ / "station";
        skyquilt::testing::write_complete_station(work);
        for (int day = 1; day <= 31; ++day)
            skyquilt::testing::write_msd_day(work / "msd", 2026, 12, day,
                                             [day](int h) { return (day * 7 + h * 3) % 40; });
        const std::string hor = (work / "msd/31-12-26.hor").string();
        skyquilt::testing::run_program(cli({"live", "msd", hor, "--workdir", work.string(),
                                            "--simulate", "2026-12-31T20:50", "2026-12-31T21:20"}),
                                       0);
        live_ = std::make_unique<skyquilt::testing::Child>(
            cli({"live", "--resume", "--workdir", work.string()}),
            logged_on_cpu(folder_ / "live.out", 1));
        serve_ = std::make_unique<skyquilt::testing::Child>(
            cli({"serve", "--workdir", work.string(), "--listen", "127.0.0.1:0", "--at",
                 "2026-12-31T21:20"}),
            logged_on_cpu(folder_ / "serve.out", 0));
        for (int i = 0; i < 500 && port_ <= 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const std::string out = slurp(folder_ / "serve.out");
            const auto at = out.find("127.0.0.1:");
            if (at != std::string::npos && out.find("/\n", at) != std::string::npos)
                port_ = std::stoi(out.substr(at + 10));
        }
        started_rss_kib_ = status_kib(serve(), "VmRSS:");
    }
    ~Station() {
        serve_->signal_and_wait(SIGTERM);
        live_->signal_and_wait(SIGTERM);
        fs::remove_all(folder_);
    }
    int port() const { return port_; }
    pid_t serve() const { return serve_->pid(); }
    pid_t live() const { return live_->pid(); }
    long started_rss_kib() const { return started_rss_kib_; }

  private:
    fs::path folder_;
    std::unique_ptr<skyquilt::testing::Child> live_;
    std::unique_ptr<skyquilt::testing::Child> serve_;
    int port_ = -1;
    long started_rss_kib_ = 0;
};

Station& station() {
    static Station s;
    return s;
}

// A keep-alive connection reading whole answers (Content-Length), opened again when the
// server ends it.
class Client {
  public:
    explicit Client(int port) : port_(port) {}
    ~Client() {
        if (fd_ >= 0) ::close(fd_);
    }
    // The body's size; 0 on failure.
    std::size_t get(const std::string& target) {
        if (fd_ < 0) fd_ = skyquilt::testing::connect_local(port_);
        const std::string request = "GET " + target + " HTTP/1.1\r\nHost: station\r\n\r\n";
        if (::send(fd_, request.data(), request.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(request.size()))
            return reconnect();
        std::string bytes;
        std::size_t head_end = std::string::npos, length = 0;
        char buf[65536];
        while (head_end == std::string::npos || bytes.size() < head_end + 4 + length) {
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) return reconnect();
            bytes.append(buf, static_cast<std::size_t>(n));
            if (head_end == std::string::npos &&
                (head_end = bytes.find("\r\n\r\n")) != std::string::npos) {
                const auto at = bytes.find("Content-Length: ");
                length = at < head_end ? std::stoul(bytes.substr(at + 16)) : 0;
            }
        }
        if (bytes.find("Connection: close") < head_end) reconnect();
        return length;
    }

  private:
    std::size_t reconnect() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        return 0;
    }
    int port_;
    int fd_ = -1;
};

void requests(benchmark::State& state, const std::string& target) {
    Station& s = station();
    if (s.port() <= 0) {
        state.SkipWithError("skyquilt-cli serve did not start");
        return;
    }
    Client client(s.port());
    const double cpu_before = cpu_seconds(s.serve());
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::size_t n = client.get(target);
        if (n == 0) n = client.get(target);  // the server ended the kept connection
        bytes += n;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.counters["serve_cpu_ms_per_request"] =
        1000.0 * (cpu_seconds(s.serve()) - cpu_before) / static_cast<double>(state.iterations());
    state.counters["serve_rss_kib"] = static_cast<double>(status_kib(s.serve(), "VmRSS:"));
    state.counters["serve_peak_rss_kib"] = static_cast<double>(status_kib(s.serve(), "VmHWM:"));
}

void BM_Page(benchmark::State& state) { requests(state, "/"); }
void BM_Panel(benchmark::State& state) { requests(state, "/panel"); }
void BM_Chart(benchmark::State& state) { requests(state, "/chart.png"); }
void BM_UploadImage(benchmark::State& state) { requests(state, "/upload.jpg"); }

// The server and the station left alone for a while: what serve costs when nobody looks.
void BM_IdleBesideStation(benchmark::State& state) {
    Station& s = station();
    for (auto _ : state) {
        const double serve_before = cpu_seconds(s.serve());
        const double live_before = cpu_seconds(s.live());
        std::this_thread::sleep_for(std::chrono::seconds(2));
        state.counters["serve_cpu_percent"] = 100.0 * (cpu_seconds(s.serve()) - serve_before) / 2.0;
        state.counters["live_cpu_percent"] = 100.0 * (cpu_seconds(s.live()) - live_before) / 2.0;
    }
    state.counters["serve_rss_kib"] = static_cast<double>(status_kib(s.serve(), "VmRSS:"));
    state.counters["serve_started_rss_kib"] = static_cast<double>(s.started_rss_kib());
    state.counters["live_rss_kib"] = static_cast<double>(status_kib(s.live(), "VmRSS:"));
}

BENCHMARK(BM_IdleBesideStation)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Page)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Panel)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Chart)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UploadImage)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
