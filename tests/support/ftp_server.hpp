// Real FTP servers on 127.0.0.1 for tests and benchmarks: Debian's pyftpdlib run by
// /usr/bin/python3 (tests/support/ftp_server.py), and a port that accepts connections and
// never says a word.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
// After winsock2.h, which must come first.
#include <windows.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace skyquilt::testing {

struct FtpServerOptions {
    std::filesystem::path root;  // the login folder; created when missing
    std::string user = "echoshare";
    std::string password = "pulsar";
    std::filesystem::path tls_folder;  // non-empty: FTPS required, certificate made there
    long cut_after = 0;                // > 0: uploads cut after this many bytes
    double delay_s = 0;                // every answer waits this long
    bool no_size = false;              // SIZE answered 502 (not implemented)
    bool discard = false;              // stored files answered 226, then thrown away
    // Misbehaviours: QUIT never answered; an upload's data never read; escape codes and
    // control bytes in the answers to PWD and STOR.
    bool no_quit_answer = false;
    bool stall_data = false;
    bool hostile_replies = false;
    bool c1_replies = false;    // the 8-bit escapes of terminals in the same answers
    long endless_listing = -1;  // >= 0: LIST and NLST send this many bytes (0: no end)
    std::string stall_names;    // non-empty: only uploads of names holding it stall
    std::string refuse_names;   // non-empty: uploads of names holding it refused at once

    FtpServerOptions& with_password(std::string p) {
        password = std::move(p);
        return *this;
    }
    FtpServerOptions& with_tls(std::filesystem::path folder) {
        tls_folder = std::move(folder);
        return *this;
    }
    FtpServerOptions& cutting_after(long bytes) {
        cut_after = bytes;
        return *this;
    }
    FtpServerOptions& answering_after(double seconds) {
        delay_s = seconds;
        return *this;
    }
    FtpServerOptions& without_size() {
        no_size = true;
        return *this;
    }
    FtpServerOptions& discarding() {
        discard = true;
        return *this;
    }
    FtpServerOptions& not_answering_quit() {
        no_quit_answer = true;
        return *this;
    }
    FtpServerOptions& stalling_data() {
        stall_data = true;
        return *this;
    }
    FtpServerOptions& stalling_names(std::string part) {
        stall_names = std::move(part);
        return *this;
    }
    FtpServerOptions& refusing_names(std::string part) {
        refuse_names = std::move(part);
        return *this;
    }
    FtpServerOptions& with_hostile_replies() {
        hostile_replies = true;
        return *this;
    }
    FtpServerOptions& with_c1_replies() {
        c1_replies = true;
        return *this;
    }
    FtpServerOptions& listing_without_end(long bytes = 0) {
        endless_listing = bytes;
        return *this;
    }
};

// The server's command-line arguments after the script's name.
inline std::vector<std::string> server_arguments(const FtpServerOptions& o, const std::string& root,
                                                 const std::string& tls_folder) {
    std::vector<std::string> args = {"--root", root, "--user", o.user, "--password", o.password};
    if (!o.tls_folder.empty()) args.insert(args.end(), {"--tls", tls_folder});
    if (o.cut_after > 0) args.insert(args.end(), {"--cut-after", std::to_string(o.cut_after)});
    if (o.delay_s > 0) args.insert(args.end(), {"--delay", std::to_string(o.delay_s)});
    if (o.no_size) args.push_back("--no-size");
    if (o.discard) args.push_back("--discard");
    if (o.no_quit_answer) args.push_back("--no-quit-answer");
    if (o.stall_data) args.push_back("--stall-data");
    if (o.hostile_replies) args.push_back("--hostile-replies");
    if (o.c1_replies) args.push_back("--c1-replies");
    if (o.endless_listing >= 0)
        args.insert(args.end(), {"--endless-listing", std::to_string(o.endless_listing)});
    if (!o.stall_names.empty()) args.insert(args.end(), {"--stall-names", o.stall_names});
    if (!o.refuse_names.empty()) args.insert(args.end(), {"--refuse-names", o.refuse_names});
    return args;
}

// A server whose login folder is `root`.
inline FtpServerOptions serving(std::filesystem::path root) {
    FtpServerOptions o;
    o.root = std::move(root);
    return o;
}

#ifdef _WIN32
#include "support/ftp_server_windows.hpp"
#else

class FtpServer {
  public:
    explicit FtpServer(FtpServerOptions options) : options_(std::move(options)) {
        std::filesystem::create_directories(options_.root);
        if (!options_.tls_folder.empty()) std::filesystem::create_directories(options_.tls_folder);
        std::vector<std::string> args = {"/usr/bin/python3", script()};
        for (auto& a :
             server_arguments(options_, options_.root.string(), options_.tls_folder.string()))
            args.push_back(std::move(a));
        int out[2];
        if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        port_ = read_port(out[0]);
        ::close(out[0]);
        if (port_ <= 0) {
            stop();
            throw std::runtime_error("the test FTP server did not start (python3-pyftpdlib?)");
        }
    }
    ~FtpServer() { stop(); }
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    int port() const { return port_; }
    const std::filesystem::path& root() const { return options_.root; }
    std::filesystem::path certificate() const { return options_.tls_folder / "cert.pem"; }

  private:
    static std::string script() {
        return std::string(SKYQUILT_SOURCE_DIR) + "/tests/support/ftp_server.py";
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
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    FtpServerOptions options_;
    pid_t pid_ = -1;
    int port_ = -1;
};

// A port where the kernel completes every connection (the backlog) and nobody ever answers.
class SilentServer {
  public:
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
            ::listen(fd_, 8) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            throw std::runtime_error("cannot open a listening socket");
        port_ = ntohs(addr.sin_port);
    }
    ~SilentServer() { ::close(fd_); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    int port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

// A port on 127.0.0.1 where nothing listens (bound, then released at once).
inline int closed_port() {
    SilentServer probe;
    return probe.port();
}

#endif

}  // namespace skyquilt::testing
