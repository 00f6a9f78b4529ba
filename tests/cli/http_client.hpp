// A raw HTTP client for tests: the exact bytes of a request sent to 127.0.0.1, the answer read
// until the server closes or the time runs out, so that malformed requests can be sent too.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace skyquilt::testing {

struct HttpAnswer {
    int status = 0;  // 0: no status line (the connection was closed without an answer)
    std::string head;
    std::string body;
};

// A connected socket to 127.0.0.1:port, or -1.
inline int connect_local(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

inline HttpAnswer http_raw(int port, const std::string& request, int timeout_ms = 10000) {
    HttpAnswer answer;
    const int fd = connect_local(port);
    if (fd < 0) return answer;
    for (std::size_t sent = 0; sent < request.size();) {
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // the server may refuse before the whole request is in
        sent += static_cast<std::size_t>(n);
    }
    std::string bytes;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, timeout_ms) <= 0) break;
        char buf[65536];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    const auto end = bytes.find("\r\n\r\n");
    answer.head = bytes.substr(0, end);
    if (end != std::string::npos) answer.body = bytes.substr(end + 4);
    if (bytes.rfind("HTTP/1.", 0) == 0 && bytes.size() > 12)
        answer.status = std::stoi(bytes.substr(9, 3));
    return answer;
}

// GET (or another method) of `target` with the given extra header lines, connection closed.
inline HttpAnswer http_get(int port, const std::string& target, const std::string& headers = "",
                           const std::string& method = "GET") {
    return http_raw(port, method + " " + target + " HTTP/1.1\r\nHost: station\r\n" + headers +
                              "Connection: close\r\n\r\n");
}

// The value of a header of the answer, "" when it has none.
inline std::string header_of(const HttpAnswer& a, const std::string& name) {
    const auto at = a.head.find("\r\n" + name + ": ");
    if (at == std::string::npos) return "";
    const auto from = at + name.size() + 4;
    return a.head.substr(from, a.head.find("\r\n", from) - from);
}

}  // namespace skyquilt::testing
