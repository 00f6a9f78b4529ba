// One life of skyquilt-cli live on a simulated clock: started, and ended by the clock's end or
// by a power cut (SIGKILL after a wall-clock delay), then started again.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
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

struct Life {
    int exit_code = -1;  // 128 + the signal when a signal ended it
    bool cut = false;    // killed by the power cut
    std::string out;
    std::string err;
};

// Runs the built skyquilt-cli with `args`; when `cut_after` is given and the run is still
// going after it, kills it with SIGKILL. A run that hangs for `timeout_s` is killed too
// (exit code 128 + SIGALRM).
inline Life live_life(const std::vector<std::string>& args,
                      std::optional<std::chrono::milliseconds> cut_after,
                      unsigned timeout_s = 120) {
    TempDir scratch;
    const auto out_file = scratch / "stdout";
    const auto err_file = scratch / "stderr";
    std::vector<std::string> storage = {SKYQUILT_CLI_PATH};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : storage) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::alarm(timeout_s);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    Life life;
    int status = 0;
    if (cut_after) {
        const auto deadline = std::chrono::steady_clock::now() + *cut_after;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                life.cut = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    } else {
        ::waitpid(pid, &status, 0);
    }
    life.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    life.out = read_bytes(out_file);
    life.err = read_bytes(err_file);
    return life;
}

// A live run going on beside the test, which can hold it (SIGSTOP), change the world around
// it, and let it go on (SIGCONT).
class LiveProcess {
  public:
    explicit LiveProcess(const std::vector<std::string>& args, unsigned timeout_s = 120) {
        std::vector<std::string> storage = {SKYQUILT_CLI_PATH};
        storage.insert(storage.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : storage) argv.push_back(a.data());
        argv.push_back(nullptr);
        const auto err_file = scratch_ / "stderr";
        // Standard output through a pipe: a file would meet the file-size limit of a full disk.
        int out[2];
        if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
        pid_ = ::fork();
        if (pid_ == 0) {
            const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out[1], 1);
            ::dup2(err, 2);
            ::close(out[0]);
            // A file-size limit makes writes fail as on a full disk, instead of killing.
            ::signal(SIGXFSZ, SIG_IGN);
            ::alarm(timeout_s);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        reader_ = std::thread([this, fd = out[0]] {
            char buffer[4096];
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
                const std::lock_guard<std::mutex> lock(mutex_);
                out_.append(buffer, static_cast<std::size_t>(n));
            }
            ::close(fd);
        });
    }
    ~LiveProcess() {
        if (!ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (reader_.joinable()) reader_.join();
    }
    LiveProcess(const LiveProcess&) = delete;
    LiveProcess& operator=(const LiveProcess&) = delete;

    pid_t pid() const { return pid_; }
    std::string out() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return out_;
    }
    std::string err() const { return read_bytes(scratch_ / "stderr"); }
    void hold() { ::kill(pid_, SIGSTOP); }
    void go_on() { ::kill(pid_, SIGCONT); }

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
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Lets the run go on to its end; its exit code. The whole output is there afterwards.
    int finish() {
        if (!ended_) {
            go_on();
            int status = 0;
            ::waitpid(pid_, &status, 0);
            ended_ = true;
            exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (reader_.joinable()) reader_.join();
        return exit_code_;
    }

  private:
    TempDir scratch_;
    pid_t pid_ = -1;
    bool ended_ = false;
    int exit_code_ = -1;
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
