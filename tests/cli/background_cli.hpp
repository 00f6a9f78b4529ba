// The built skyquilt-cli running in the background (serve, or live on the computer's clock),
// its output collected in files that the test reads while it runs.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.hpp"

namespace skyquilt::testing {

class BackgroundCli {
  public:
    explicit BackgroundCli(const std::vector<std::string>& args) {
        std::vector<std::string> storage = {SKYQUILT_CLI_PATH};
        storage.insert(storage.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : storage) argv.push_back(a.data());
        argv.push_back(nullptr);
        const auto out = (scratch_ / "stdout").string();
        const auto err = (scratch_ / "stderr").string();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
            ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
            ::alarm(120);  // a hang fails the test instead of stopping it
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~BackgroundCli() { stop(); }
    BackgroundCli(const BackgroundCli&) = delete;
    BackgroundCli& operator=(const BackgroundCli&) = delete;

    pid_t pid() const { return pid_; }
    std::string out() const { return read_bytes(scratch_ / "stdout"); }
    std::string err() const { return read_bytes(scratch_ / "stderr"); }

    // Waits until stdout (or stderr) holds `text`; false when the program ended or the time ran
    // out.
    bool wait_for(const std::string& text, bool in_stderr = false,
                  std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto out = [&] { return in_stderr ? err() : this->out(); };
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (out().find(text) != std::string::npos) return true;
            if (exit_code_ >= 0 || ::waitpid(pid_, &status_, WNOHANG) == pid_) {
                record_exit();
                return out().find(text) != std::string::npos;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // The port of the "http://ADDRESS:PORT/" serve printed (live --serve: on stderr); -1 when
    // it did not start.
    int port(bool in_stderr = false) {
        if (!wait_for("/\n", in_stderr)) return -1;
        const std::string o = in_stderr ? err() : out();
        const auto at = o.find("http://");
        const auto colon =
            o.find("]:", at) != std::string::npos ? o.find("]:", at) + 1 : o.find(':', at + 7);
        return std::stoi(o.substr(colon + 1));
    }

    // SIGTERM, then the exit code (128 + the signal when a signal ended it).
    int stop() {
        if (exit_code_ >= 0 || pid_ <= 0) return exit_code_;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, &status_, 0);
        record_exit();
        return exit_code_;
    }

  private:
    void record_exit() {
        exit_code_ = WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
    }

    TempDir scratch_;
    pid_t pid_ = -1;
    int status_ = 0;
    int exit_code_ = -1;
};

}  // namespace skyquilt::testing
