// The built skyquilt-cli running in the background (serve, or live on the computer's clock),
// its output collected in files that the test reads while it runs.
#pragma once

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "cli/run_cli.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace skyquilt::testing {

class BackgroundCli {
  public:
    explicit BackgroundCli(const std::vector<std::string>& args)
        : child_(cli_command(args), options(scratch_)) {}
    ~BackgroundCli() { stop(); }
    BackgroundCli(const BackgroundCli&) = delete;
    BackgroundCli& operator=(const BackgroundCli&) = delete;

    pid_t pid() const { return child_.pid(); }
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
            if (child_.ended()) return out().find(text) != std::string::npos;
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

    // Sends `sig` (SIGTERM: a clean stop; SIGKILL: a power cut) and waits: the exit code (128 +
    // the signal when a signal ended it).
    int stop(int sig = SIGTERM) { return child_.signal_and_wait(sig); }

  private:
    static ChildOptions options(const TempDir& scratch) {
        ChildOptions o;
        o.out = scratch / "stdout";
        o.err = scratch / "stderr";
        o.alarm_s = 120;  // a hang fails the test instead of stopping it
        return o;
    }

    TempDir scratch_;
    Child child_;
};

}  // namespace skyquilt::testing
