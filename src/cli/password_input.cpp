// The upload server's password, never taken from the command line where `ps` would show it.
#include "cli/password_input.hpp"

#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <stdexcept>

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
    termios saved{};
    const bool terminal = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    const bool got = static_cast<bool>(std::getline(std::cin, line));
    if (terminal) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    if (!got) throw std::runtime_error("no password typed: nothing was changed");
    return without_line_end(line);
}

}  // namespace

std::string read_password(const std::string& prompt) {
    if (::isatty(STDIN_FILENO)) {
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
