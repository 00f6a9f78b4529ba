// The station page's web server: a fixed list of the program's own pages and pictures, read-
// only, GET and HEAD only, bounded in request size and connections, and with an access token
// on every request when it listens on an address other than the computer's own.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace skyquilt::report {

inline constexpr const char* kDefaultListen = "127.0.0.1:8090";

struct ListenAddress {
    std::string host;
    int port = 0;
    bool local = false;  // the computer's own (loopback) address
};

// "ADDRESS:PORT" ("[::1]:8090" for IPv6); throws std::runtime_error when it is not one.
ListenAddress parse_listen(const std::string& text);

struct ServerOptions {
    std::filesystem::path workdir;
    ListenAddress listen;
    std::string at;                    // the page's time when not empty (YYYY-MM-DDThh:mm)
    std::optional<std::string> token;  // asked of every request when set
};

class StationServer {
  public:
    // Binds the address; throws std::runtime_error when it cannot.
    explicit StationServer(ServerOptions options);
    ~StationServer();  // stops and waits for the requests being answered
    StationServer(const StationServer&) = delete;
    StationServer& operator=(const StationServer&) = delete;

    int port() const;
    // "http://HOST:PORT/", with the port bound (a port 0 asked for becomes the one given).
    std::string address() const;
    // Answers requests on a thread of its own until stop() or the destructor.
    void start();
    void stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Makes the server of `workdir` on `listen` (its token too, when the address is not the
// computer's own), says where the page is (and the token when it was just made), and starts
// it. Throws std::runtime_error when it cannot.
std::unique_ptr<StationServer> open_station_server(const std::filesystem::path& workdir,
                                                   const std::string& listen, const std::string& at,
                                                   std::ostream& say);

// The same inside live mode: the server answers on threads of its own and says where on
// stderr (the token stays out of the event log); a page that cannot start is reported there
// and costs only the page: nothing is returned and live mode goes on.
std::unique_ptr<StationServer> serve_beside_live(const std::filesystem::path& workdir,
                                                 const std::string& listen);

}  // namespace skyquilt::report
