// Child processes for tests and benchmarks: the built programs run as a user or a service
// manager runs them, their output kept in files or read through a pipe.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace skyquilt::testing {

// Where a child's standard streams go, and what limits it runs under.
struct ChildOptions {
    std::filesystem::path in;   // standard input from this file; empty: this process's
    std::filesystem::path out;  // standard output to this file, made anew; empty: this process's
    std::filesystem::path err;  // standard error likewise; the same file as `out`: both in one
    bool out_to_pipe = false;   // standard output to a pipe instead, read from out_pipe()
    // Killed by SIGALRM after this many seconds, so that a hang fails the test instead of
    // stopping it; 0: never.
    unsigned alarm_s = 0;
    int cpu = -1;  // held to this CPU when not negative
    // SIGXFSZ ignored: a write beyond the file-size limit fails as on a full disk instead of
    // killing the child.
    bool ignore_file_size_limit = false;
};

// A program started with `args` (the first is its path). Killed with SIGKILL and waited for
// when the object goes while the program still runs.
class Child {
  public:
    Child(const std::vector<std::string>& args, const ChildOptions& options);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    // The read end of the standard output pipe (out_to_pipe), owned by the caller; else -1.
    int out_pipe() const { return out_pipe_; }
    // Whether the program has ended; does not wait.
    bool ended();
    // Waits for the end: the exit code, 128 + the signal when a signal ended it. `usage`, when
    // given, receives the child's CPU time and peak memory.
    int wait(rusage* usage = nullptr);
    // Sends `sig` unless the program has ended.
    void signal(int sig);
    // Sends `sig` and waits for the end: the exit code.
    int signal_and_wait(int sig);
    std::optional<int> exit_code() const { return exit_code_; }

  private:
    void record(int status);

    pid_t pid_ = -1;
    int out_pipe_ = -1;
    std::optional<int> exit_code_;
};

// One run of a program to its end, with what it printed.
struct ProgramRun {
    int exit_code = -1;  // 128 + the signal when a signal ended it
    bool cut = false;    // killed by the cut-off
    std::string out;
    std::string err;
    long max_rss_kib = 0;      // the run's peak memory
    double cpu_seconds = 0.0;  // user and system time
};

// Runs `args` (the first is the program's path) to its end. A run that takes longer than
// `timeout_s` seconds is killed (exit code 128 + SIGALRM), so that a hang fails the test
// instead of stopping it; 0: no limit. With `input`, standard input is a file holding it (not
// a terminal), as when a script pipes text in. When the run still goes after `cut_after`
// (wall-clock time), it is killed with SIGKILL, as a power cut ends it (ProgramRun::cut).
ProgramRun run_program(const std::vector<std::string>& args, unsigned timeout_s = 60,
                       const std::string* input = nullptr,
                       std::optional<std::chrono::milliseconds> cut_after = std::nullopt);

}  // namespace skyquilt::testing
