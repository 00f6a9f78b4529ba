// The upload server's password, never taken from the command line where `ps` would show it.
#include "cli/password_input.hpp"

#include <iostream>
#include <stdexcept>

#include "core/platform/os_file.hpp"

namespace skyquilt::cli {

namespace {

std::string without_line_end(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

// One line from the terminal with echo off; the terminal's settings are put back whatever
// happens, even when the read fails.
std::string read_hidden_line(const std::string& prompt) {
    std::cerr << prompt << std::flush;
    const bool quiet = app::set_input_echo(false);
    std::string line;
    const bool got = static_cast<bool>(std::getline(std::cin, line));
    if (quiet) app::set_input_echo(true);
    if (!got) throw std::runtime_error("no password typed: nothing was changed");
    return without_line_end(line);
}

}  // namespace

std::string read_password(const std::string& prompt) {
    if (app::input_is_terminal()) {
        const std::string first = read_hidden_line(prompt);
        const std::string again = read_hidden_line("The same again: ");
        if (first != again)
            throw std::runtime_error("the two passwords typed differ: nothing was changed");
        return first;
    }
    std::string line;
    if (!std::getline(std::cin, line))
        throw std::runtime_error(
            "--password reads the password from the terminal or from standard input, and "
            "standard input is empty: nothing was changed");
    return without_line_end(line);
}

}  // namespace skyquilt::cli
