// The test FTP servers for the Windows build's tests under wine: a Windows program cannot
// start Linux's /usr/bin/python3, so scripts/test-windows.sh starts tests/support/
// ftp_broker.py beside the tests and names its port in SKYQUILT_FTP_BROKER; each FtpServer
// asks it for a server of its own over a connection whose end stops that server. Paths go
// over as the Linux paths wine maps them to. Included by ftp_server.hpp only.

// Winsock, started once for the test program.
inline void start_winsock() {
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started) throw std::runtime_error("Windows sockets do not start");
}

// The Linux path of a Windows one, from wine's own kernel32.
inline std::string unix_path(const std::filesystem::path& path) {
    using Convert = char*(CDECL*)(const wchar_t*);
    const auto convert = reinterpret_cast<Convert>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!convert) throw std::runtime_error("the test FTP server needs wine");
    char* converted = convert(std::filesystem::absolute(path).c_str());
    if (!converted) throw std::runtime_error("no Linux path for " + path.string());
    std::string out = converted;
    HeapFree(GetProcessHeap(), 0, converted);
    return out;
}

inline std::string json_string(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

inline SOCKET connect_loopback(int port) {
    start_winsock();
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<u_short>(port));
    if (s == INVALID_SOCKET || ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (s != INVALID_SOCKET) ::closesocket(s);
        throw std::runtime_error("the FTP server broker does not answer on port " +
                                 std::to_string(port));
    }
    return s;
}

class FtpServer {
  public:
    explicit FtpServer(FtpServerOptions options) : options_(std::move(options)) {
        std::filesystem::create_directories(options_.root);
        if (!options_.tls_folder.empty()) std::filesystem::create_directories(options_.tls_folder);
        const char* broker = std::getenv("SKYQUILT_FTP_BROKER");
        if (!broker)
            throw std::runtime_error(
                "SKYQUILT_FTP_BROKER is not set: run the Windows tests with "
                "scripts/test-windows.sh, which starts the test FTP servers' broker");
        const auto args = server_arguments(
            options_, unix_path(options_.root),
            options_.tls_folder.empty() ? std::string() : unix_path(options_.tls_folder));
        std::string request = "[";
        for (const auto& a : args) request += (request.size() > 1 ? "," : "") + json_string(a);
        request += "]\n";
        socket_ = connect_loopback(std::atoi(broker));
        ::send(socket_, request.data(), static_cast<int>(request.size()), 0);
        std::string line;
        char c;
        while (::recv(socket_, &c, 1, 0) == 1 && c != '\n') line += c;
        port_ = line.rfind("PORT ", 0) == 0 ? std::atoi(line.c_str() + 5) : -1;
        if (port_ <= 0) {
            ::closesocket(socket_);
            throw std::runtime_error("the test FTP server did not start (python3-pyftpdlib?)");
        }
    }
    ~FtpServer() { ::closesocket(socket_); }  // the broker stops the server
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    int port() const { return port_; }
    const std::filesystem::path& root() const { return options_.root; }
    std::filesystem::path certificate() const { return options_.tls_folder / "cert.pem"; }

  private:
    FtpServerOptions options_;
    SOCKET socket_ = INVALID_SOCKET;
    int port_ = -1;
};

// A port where the system completes every connection (the backlog) and nobody ever answers.
class SilentServer {
  public:
    SilentServer() {
        start_winsock();
        socket_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int len = sizeof addr;
        if (socket_ == INVALID_SOCKET ||
            ::bind(socket_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
            ::listen(socket_, 8) != 0 ||
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            throw std::runtime_error("cannot open a listening socket");
        port_ = ntohs(addr.sin_port);
    }
    ~SilentServer() { ::closesocket(socket_); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    int port() const { return port_; }

  private:
    SOCKET socket_ = INVALID_SOCKET;
    int port_ = 0;
};

// A port on 127.0.0.1 where nothing listens (bound, then released at once).
inline int closed_port() {
    SilentServer probe;
    return probe.port();
}
