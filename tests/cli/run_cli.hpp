// Running the built skyquilt-cli as a user would, capturing its output and exit status.
#pragma once

#include <string>
#include <vector>

#include "support/process.hpp"

namespace skyquilt::testing {

using CliRun = ProgramRun;

// A run that takes longer than `timeout_s` seconds is killed (exit code 128 + SIGALRM), so
// that a hang fails the test instead of stopping it. With `input`, standard input is a file
// holding it (not a terminal), as when a script pipes text in.
// The built skyquilt-cli with `args`.
inline std::vector<std::string> cli_command(const std::vector<std::string>& args) {
    std::vector<std::string> all = {SKYQUILT_CLI_PATH};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

inline CliRun run_cli(const std::vector<std::string>& args, unsigned timeout_s = 60,
                      const std::string* input = nullptr) {
    return run_program(cli_command(args), timeout_s, input);
}

inline CliRun run_cli_with_input(const std::vector<std::string>& args, const std::string& input,
                                 unsigned timeout_s = 60) {
    return run_cli(args, timeout_s, &input);
}

}  // namespace skyquilt::testing
