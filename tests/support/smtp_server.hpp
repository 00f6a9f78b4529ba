// A real mail server on 127.0.0.1 for tests: Debian's aiosmtpd run by /usr/bin/python3
// (tests/support/smtp_server.py), keeping each mail it receives as a file. POSIX only.
#pragma once

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/files/line_file.hpp"
#include "support/process.hpp"

namespace skyquilt::testing {

struct SmtpServerOptions {
    std::filesystem::path maildir;     // where each mail received goes (mail-N.eml)
    std::string tls;                   // "starttls", "implicit" or empty: none
    std::filesystem::path tls_folder;  // where the certificate is made (cert.pem)
    std::string user, password;        // non-empty: a login required (over TLS)
    bool refuse = false;               // every recipient refused
};

class SmtpServer {
  public:
    explicit SmtpServer(SmtpServerOptions options) : options_(std::move(options)) {
        std::vector<std::string> args = {"/usr/bin/python3", script(), "--maildir",
                                         options_.maildir.string()};
        if (!options_.tls.empty())
            args.insert(args.end(), {"--tls", options_.tls, options_.tls_folder.string()});
        if (!options_.user.empty())
            args.insert(args.end(), {"--user", options_.user, "--password", options_.password});
        if (options_.refuse) args.push_back("--refuse");
        ChildOptions child;
        child.out_to_pipe = true;
        child_ = std::make_unique<Child>(args, child);
        port_ = read_port(child_->out_pipe());
        ::close(child_->out_pipe());
        if (port_ <= 0)
            throw std::runtime_error("the test mail server did not start (python3-aiosmtpd?)");
    }
    ~SmtpServer() { child_->signal_and_wait(SIGTERM); }
    SmtpServer(const SmtpServer&) = delete;
    SmtpServer& operator=(const SmtpServer&) = delete;

    int port() const { return port_; }
    std::filesystem::path certificate() const { return options_.tls_folder / "cert.pem"; }

    // The mails received so far, oldest first, each whole.
    std::vector<std::string> mails() const {
        std::vector<std::string> found;
        for (int n = 1;; ++n) {
            const auto file = options_.maildir / ("mail-" + std::to_string(n) + ".eml");
            std::error_code ec;
            if (!std::filesystem::exists(file, ec)) break;
            found.push_back(text::read_file(file));
        }
        return found;
    }
    // Waits up to `timeout` until `count` mails have come; the mails then there.
    std::vector<std::string> wait_for(
        std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20)) const {
        const auto end = std::chrono::steady_clock::now() + timeout;
        auto got = mails();
        while (got.size() < count && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            got = mails();
        }
        return got;
    }

  private:
    static std::string script() {
        return std::string(SKYQUILT_SOURCE_DIR) + "/tests/support/smtp_server.py";
    }
    static int read_port(int fd) {
        std::string line;
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20000) <= 0) return -1;
            char c;
            if (::read(fd, &c, 1) != 1) return -1;
            if (c == '\n') break;
            line += c;
        }
        return line.rfind("PORT ", 0) == 0 ? std::stoi(line.substr(5)) : -1;
    }

    SmtpServerOptions options_;
    std::unique_ptr<Child> child_;
    int port_ = -1;
};

}  // namespace skyquilt::testing
