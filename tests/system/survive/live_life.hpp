// One life of skyquilt-cli live on a simulated clock: started, and ended by the clock's end or
// by a power cut (SIGKILL after a wall-clock delay), then started again.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "cli/run_cli.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::testing {

// The arguments that start live mode, first or again after a cut. A restart of the saved live
// source without naming it would change only this line.
inline std::vector<std::string> live_args(const std::string& source,
                                          const std::filesystem::path& path,
                                          const std::filesystem::path& workdir,
                                          const std::string& from, const std::string& to) {
    return {"live", source, path.string(), "--workdir", workdir.string(), "--simulate", from, to};
}

using Life = ProgramRun;

// Runs the built skyquilt-cli with `args`; when `cut_after` is given and the run is still
// going after it, kills it with SIGKILL (Life::cut). A run that hangs for `timeout_s` is
// killed too (exit code 128 + SIGALRM).
inline Life live_life(const std::vector<std::string>& args,
                      std::optional<std::chrono::milliseconds> cut_after,
                      unsigned timeout_s = 120) {
    return run_program(cli_command(args), timeout_s, nullptr, cut_after);
}

// A live run going on beside the test, which can hold it (SIGSTOP), change the world around
// it, and let it go on (SIGCONT).
class LiveProcess {
  public:
    explicit LiveProcess(const std::vector<std::string>& args, unsigned timeout_s = 120)
        // Standard output through a pipe: a file would meet the file-size limit of a full
        // disk, which makes the run's own writes fail as on a full disk.
        : child_(cli_command(args), options(scratch_, timeout_s)) {
        reader_ = std::thread([this, fd = child_.out_pipe()] {
            char buffer[4096];
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
                const std::lock_guard<std::mutex> lock(mutex_);
                out_.append(buffer, static_cast<std::size_t>(n));
            }
            ::close(fd);
        });
    }
    ~LiveProcess() {
        child_.signal_and_wait(SIGKILL);
        if (reader_.joinable()) reader_.join();
    }
    LiveProcess(const LiveProcess&) = delete;
    LiveProcess& operator=(const LiveProcess&) = delete;

    pid_t pid() const { return child_.pid(); }
    std::string out() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return out_;
    }
    std::string err() const { return read_bytes(scratch_ / "stderr"); }
    void hold() { child_.signal(SIGSTOP); }
    void go_on() { child_.signal(SIGCONT); }

    // Waits until `done` holds for the output so far, and holds the run there. False when the
    // run ended first or `limit` passed.
    bool hold_when(const std::function<bool(const std::string& out)>& done,
                   std::chrono::seconds limit = std::chrono::seconds(60)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (done(out())) {
                hold();
                return true;
            }
            if (child_.ended()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Lets the run go on to its end; its exit code. The whole output is there afterwards.
    int finish() {
        go_on();
        const int exit_code = child_.wait();
        if (reader_.joinable()) reader_.join();
        return exit_code;
    }

  private:
    static ChildOptions options(const TempDir& scratch, unsigned timeout_s) {
        ChildOptions o;
        o.err = scratch / "stderr";
        o.out_to_pipe = true;
        o.alarm_s = timeout_s;
        o.ignore_file_size_limit = true;
        return o;
    }

    TempDir scratch_;
    Child child_;
    std::mutex mutex_;
    std::string out_;
    std::thread reader_;
};

// Simulated local times "YYYY-MM-DDThh:mm" as minutes since 1970, read as UT: the tests run
// with TZ set to UT, so that local time and UT agree.
inline std::int64_t minutes_of(const std::string& text) {
    std::tm t{};
    std::istringstream in(text);
    in >> std::get_time(&t, "%Y-%m-%dT%H:%M");
    if (in.fail()) throw std::invalid_argument("not a simulated time: " + text);
    return static_cast<std::int64_t>(::timegm(&t)) / 60;
}

inline std::string moment_text(std::int64_t minutes) {
    const std::time_t s = static_cast<std::time_t>(minutes * 60);
    std::tm t{};
    ::gmtime_r(&s, &t);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M", &t);
    return text;
}

// The simulated minute of the last event line a run printed ("YYYY-MM-DD hh:mm:ss ...").
inline std::optional<std::int64_t> last_event_minute(const std::string& out) {
    std::optional<std::int64_t> last;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.size() < 19 || line[4] != '-' || line[10] != ' ' || line[13] != ':') continue;
        try {
            last = minutes_of(line.substr(0, 10) + "T" + line.substr(11, 5));
        } catch (const std::invalid_argument&) {
        }
    }
    return last;
}

}  // namespace skyquilt::testing
