// Running the built skyquilt-cli as a user would, capturing its output and exit status.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace skyquilt::testing {

struct CliRun {
    int exit_code = -1;  // 128 + the signal when a signal ended it
    std::string out;
    std::string err;
    long max_rss_kib = 0;      // the run's peak memory
    double cpu_seconds = 0.0;  // user and system time
};

// A run that takes longer than `timeout_s` seconds is killed (exit code 128 + SIGALRM), so
// that a hang fails the test instead of stopping it. `args` starts with the program's path.
// With `input`, standard input is a file holding it (not a terminal), as when a script pipes
// text in.
inline CliRun run_program(const std::vector<std::string>& args, unsigned timeout_s = 60,
                          const std::string* input = nullptr) {
    TempDir scratch;
    const auto in_file = scratch / "stdin";
    if (input) write_bytes(in_file, *input);
    const auto out_file = scratch / "stdout";
    const auto err_file = scratch / "stderr";
    std::vector<std::string> storage = args;
    std::vector<char*> argv;
    for (auto& a : storage) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (input) ::dup2(::open(in_file.c_str(), O_RDONLY), 0);
        ::alarm(timeout_s);  // survives execv
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    CliRun run;
    run.max_rss_kib = usage.ru_maxrss;
    run.cpu_seconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = read_bytes(out_file);
    run.err = read_bytes(err_file);
    return run;
}

inline CliRun run_cli(const std::vector<std::string>& args, unsigned timeout_s = 60,
                      const std::string* input = nullptr) {
    std::vector<std::string> all = {SKYQUILT_CLI_PATH};
    all.insert(all.end(), args.begin(), args.end());
    return run_program(all, timeout_s, input);
}

inline CliRun run_cli_with_input(const std::vector<std::string>& args, const std::string& input,
                                 unsigned timeout_s = 60) {
    return run_cli(args, timeout_s, &input);
}

}  // namespace skyquilt::testing
