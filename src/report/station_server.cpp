// The station page's web server.
#include "report/station_server.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "core/platform/os_file.hpp"
#include "report/access_token.hpp"
#include "report/bounded_pool.hpp"
#include "report/connection_budget.hpp"
#include "report/http_library.hpp"
#include "report/station_feed.hpp"
#include "report/station_page.hpp"
#include "report/station_picture.hpp"
#include "report/station_year.hpp"

namespace skyquilt::report {

namespace {

// A page, its style and script and two pictures: a few connections are plenty for a
// browser or two. A client gets a few seconds for each request (kRequestDeadline) and is
// then let go: a handful of slow clients leaves workers free for the others.
constexpr std::size_t kWorkers = 8;
// kWaiting goes to BoundedPool with kWorkers and the stopping flag. The timeouts below are in
// seconds, as cpp-httplib's setters take them.
constexpr std::size_t kWaiting = 8;
constexpr time_t kReadTimeoutS = 3;
constexpr time_t kKeepAliveS = 2;
constexpr time_t kWriteTimeoutS = 5;
constexpr std::size_t kKeepAliveRequests = 20;
// GET and HEAD carry no body; a few bytes more are refused.
constexpr std::size_t kMaxBody = 1024;

// The cookie that authorised() sets after a token in the address, and that cookie_token() looks
// for.
constexpr const char* kCookie = "skyquilt_token";

// Every path the server answers; anything else is not found.
constexpr std::array<const char*, 9> kPaths = {"/",           "/panel",       "/chart.png",
                                               "/upload.jpg", "/station.css", "/station.js",
                                               "/feed.atom",  "/year",        "/mini.png"};

// A feed reader keeps no cookie: the feed takes the token in its address as it is.
constexpr const char* kFeedPath = "/feed.atom";

// An exact match of the path without its query: "/panel/" or "/index.html" is not found.
bool known_path(const std::string& path) {
    return std::any_of(kPaths.begin(), kPaths.end(), [&](const char* p) { return path == p; });
}

// A refusal is a status and a one-line plain-text body.
void refuse(httplib::Response& res, int status, const std::string& why) {
    res.status = status;
    res.set_content(why + "\n", "text/plain; charset=utf-8");
}

// The token from the request's cookie, its "Authorization: Bearer", or its query.
std::string cookie_token(const httplib::Request& req) {
    // Splits the Cookie header at ';' and skips the spaces before each pair. The first pair
    // starting with "skyquilt_token=" gives its value, up to the next ';'. For example, "a=1;
    // skyquilt_token=abc" gives "abc". No such cookie gives an empty string.
    const std::string cookies = req.get_header_value("Cookie");
    const std::string name = std::string(kCookie) + "=";
    for (std::size_t at = 0; at < cookies.size();) {
        std::size_t end = cookies.find(';', at);
        if (end == std::string::npos) end = cookies.size();
        std::size_t start = cookies.find_first_not_of(' ', at);
        if (start != std::string::npos && start < end &&
            cookies.compare(start, name.size(), name) == 0)
            return cookies.substr(start + name.size(), end - start - name.size());
        at = end + 1;
    }
    return "";
}

// Only the exact prefix "Bearer " with a capital B and one space counts; anything else gives an
// empty string.
std::string bearer_token(const httplib::Request& req) {
    const std::string value = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    return value.rfind(prefix, 0) == 0 ? value.substr(prefix.size()) : "";
}

}  // namespace

ListenAddress parse_listen(const std::string& text) {
    const auto colon = text.rfind(':');
    const auto bad = [&] {
        return std::runtime_error(
            "--listen takes ADDRESS:PORT (127.0.0.1:8090, 0.0.0.0:8090, "
            "[::1]:8090), not \"" +
            text + "\"");
    };
    if (colon == std::string::npos || colon == 0) throw bad();
    ListenAddress a;
    a.host = text.substr(0, colon);
    if (a.host.front() == '[') {
        if (a.host.size() < 3 || a.host.back() != ']') throw bad();
        a.host = a.host.substr(1, a.host.size() - 2);
    }
    const std::string port = text.substr(colon + 1);
    if (port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string::npos)
        throw bad();
    a.port = std::stoi(port);
    if (a.port > 65535) throw bad();
    a.local = a.host == "localhost" || a.host == "::1" || a.host.rfind("127.", 0) == 0;
    return a;
}

// The server and the thread that runs it. `stopping` is shared with every BoundedPool the server
// makes, and `port` is the port actually bound, which differs from the one asked for when that was
// 0.
struct StationServer::Impl {
    ServerOptions options;
    httplib::Server server;
    std::atomic<bool> stopping{false};  // every connection ends at once when set
    std::thread thread;
    int port = 0;

    explicit Impl(ServerOptions o) : options(std::move(o)) {}

    // The request's month, the current one when not asked; nothing when it is no month.
    std::optional<app::YearMonth> month(const httplib::Request& req, const app::DateTime& now) {
        // Gives nothing for a bad month. The handlers dereference the result, relying on check()
        // having answered 400 before any handler ran.
        if (!req.has_param("month")) return app::YearMonth{now.year, now.month};
        return parse_month_query(req.get_param_value("month"));
    }

    // Runs before every route, so all requests pass the same order of checks: the method, then the
    // token, then the path, then the month. The token comes before the path, so a client without
    // the token learns nothing from a 404. Handled sends the response as set here, and Unhandled
    // passes the request on to its route.
    httplib::Server::HandlerResponse check(const httplib::Request& req, httplib::Response& res) {
        // The request is in: the connection's next one gets its own time.
        renew_request_deadline();
        if (req.method != "GET" && req.method != "HEAD") {
            res.set_header("Allow", "GET, HEAD");
            refuse(res, 405, "Only GET and HEAD are answered");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (options.token && !authorised(req, res))
            return httplib::Server::HandlerResponse::Handled;
        if (!known_path(req.path)) {
            refuse(res, 404, "Not found");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (req.has_param("month") && !parse_month_query(req.get_param_value("month"))) {
            refuse(res, 400, "month takes YYYY-MM");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    }

    // A token in the address is traded for a cookie at once, so that it leaves the address bar
    // and the pictures and script the page asks for carry it too.
    bool authorised(const httplib::Request& req, httplib::Response& res) {
        // The feed takes its token from the query with no redirect. Any other path trades a right
        // token in the query for a cookie with a 303 back to the same path, or to "/" for an
        // unknown one. The month is kept only when it is valid. Returning false makes check() send
        // that redirect. A cookie or a bearer header with the right token passes, and anything
        // else is answered 401.
        const std::string& token = *options.token;
        if (req.path == kFeedPath && req.has_param("token") &&
            same_token(req.get_param_value("token"), token))
            return true;
        if (req.has_param("token") && same_token(req.get_param_value("token"), token)) {
            res.status = 303;
            std::string back = known_path(req.path) ? req.path : "/";
            if (req.has_param("month") && parse_month_query(req.get_param_value("month")))
                back += "?month=" + req.get_param_value("month");
            res.set_header("Location", back);
            res.set_header("Set-Cookie", std::string(kCookie) + "=" + token +
                                             "; Path=/; HttpOnly; SameSite=Strict");
            return false;
        }
        if (same_token(cookie_token(req), token) || same_token(bearer_token(req), token))
            return true;
        refuse(res, 401,
               "This station page needs its access token: open it once as "
               "http://ADDRESS:PORT/?token=TOKEN (skyquilt-cli serve showed the token when it made "
               "it; it is kept in the working folder's " +
                   std::string(kAccessTokenFile) + ")");
        return false;
    }

    // Each request reads the clock anew, or takes the fixed --at time.
    app::DateTime now(const Station& station) { return station_time(station, options.at); }

    // The page's address as the client asked for it (its Host), for the feed's links; the
    // address listened on when the request names none.
    std::string page_address(const httplib::Request& req) const {
        std::string host = req.get_header_value("Host");
        const bool plain = !host.empty() && host.size() < 256 &&
                           host.find_first_of(" \"<>\\/?#@") == std::string::npos;
        if (!plain) {
            const bool v6 = options.listen.host.find(':') != std::string::npos;
            host = (v6 ? "[" + options.listen.host + "]" : options.listen.host) + ":" +
                   std::to_string(port);
        }
        return "http://" + host + "/";
    }

    // The station is opened again for each request, so changes to its files show on the next page
    // or panel. Any exception becomes a 500 with its message.
    void html(httplib::Response& res,
              const std::function<std::string(const Station&, const app::DateTime&,
                                              app::YearMonth)>& make,
              const httplib::Request& req) {
        try {
            const Station station = open_station(options.workdir);
            const app::DateTime t = now(station);
            res.set_content(make(station, t, *month(req, t)), "text/html; charset=utf-8");
        } catch (const std::exception& e) {
            refuse(res, 500, e.what());
        }
    }

    // A picture of the month in img/, or the placeholder when there is none.
    void picture(httplib::Response& res, const httplib::Request& req, bool chart) {
        // The file is checked against its own parent folder. A missing, unservable or unreadable
        // file, or any exception, gives the placeholder, always as image/png, even for
        // /upload.jpg.
        std::string bytes;
        const char* type = chart ? "image/png" : "image/jpeg";
        try {
            const Station station = open_station(options.workdir);
            const app::YearMonth m = *month(req, now(station));
            const auto file = chart ? chart_png_file(station, m) : upload_jpeg_file(station, m);
            bytes = servable_picture(file.parent_path(), file,
                                     chart ? PictureKind::png : PictureKind::jpeg);
        } catch (const std::exception&) {
            bytes.clear();
        }
        if (bytes.empty()) {
            bytes = placeholder_png();
            type = "image/png";
        }
        res.set_content(std::move(bytes), type);
    }

    // Every route is reached only after check() has let its request through.
    void routes() {
        server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            return check(req, res);
        });
        server.Get("/", [this](const httplib::Request& req, httplib::Response& res) {
            html(res, page_html, req);
        });
        server.Get("/panel", [this](const httplib::Request& req, httplib::Response& res) {
            html(res, panel_html, req);
        });
        server.Get("/chart.png", [this](const httplib::Request& req, httplib::Response& res) {
            picture(res, req, true);
        });
        server.Get("/upload.jpg", [this](const httplib::Request& req, httplib::Response& res) {
            picture(res, req, false);
        });
        // The year page ignores the month and takes only the station and the time.
        server.Get("/year", [this](const httplib::Request& req, httplib::Response& res) {
            html(
                res,
                [](const Station& station, const app::DateTime& t, app::YearMonth) {
                    return year_html(station, t);
                },
                req);
        });
        server.Get(kFeedPath, [this](const httplib::Request& req, httplib::Response& res) {
            try {
                const Station station = open_station(options.workdir);
                res.set_content(feed_atom(station, now(station), page_address(req)),
                                "application/atom+xml; charset=utf-8");
            } catch (const std::exception& e) {
                refuse(res, 500, e.what());
            }
        });
        // No mini chart is answered with 404, not with a placeholder.
        server.Get("/mini.png", [this](const httplib::Request& req, httplib::Response& res) {
            std::string png;
            try {
                const Station station = open_station(options.workdir);
                png = mini_chart_png(station, *month(req, now(station)));
            } catch (const std::exception&) {
                png.clear();
            }
            if (png.empty()) {
                refuse(res, 404, "No monthly count file for that month");
                return;
            }
            res.set_content(std::move(png), "image/png");
        });
        // The style and the script are served from the program, which the Content-Security-Policy
        // below requires: it allows only scripts and styles from the page's own address.
        server.Get("/station.css", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(kStationCss), "text/css; charset=utf-8");
        });
        server.Get("/station.js", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(kStationJs), "text/javascript; charset=utf-8");
        });
    }

    // cpp-httplib calls new_task_queue to make its pool, and each pool gets the same `stopping`
    // flag. The default headers go on every response, refusals included. no-store makes the
    // browser fetch the panel and the pictures again each time.
    void limits() {
        server.new_task_queue = [this] { return new BoundedPool(kWorkers, kWaiting, stopping); };
        server.set_read_timeout(kReadTimeoutS);
        server.set_write_timeout(kWriteTimeoutS);
        server.set_keep_alive_timeout(kKeepAliveS);
        server.set_keep_alive_max_count(kKeepAliveRequests);
        server.set_payload_max_length(kMaxBody);
        // Headers and body go out in two writes: without this the body waits for the
        // browser's delayed acknowledgement, 40 ms a request.
        server.set_tcp_nodelay(true);
        server.set_default_headers({
            {"Content-Security-Policy",
             "default-src 'none'; img-src 'self'; style-src 'self'; script-src 'self'; "
             "connect-src 'self'; form-action 'self'; base-uri 'none'; frame-ancestors 'none'"},
            {"X-Content-Type-Options", "nosniff"},
            {"Referrer-Policy", "no-referrer"},
            {"Cache-Control", "no-store"},
        });
    }
};

// Routes and limits are set before binding. For port 0, bind_to_any_port gives the port chosen or
// a negative number; for a fixed port, the bool result is turned into that port or -1. A negative
// port makes the constructor throw, so a StationServer that exists has always bound.
StationServer::StationServer(ServerOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {
    impl_->routes();
    impl_->limits();
    const ListenAddress& a = impl_->options.listen;
    impl_->port = a.port == 0 ? impl_->server.bind_to_any_port(a.host)
                              : (impl_->server.bind_to_port(a.host, a.port) ? a.port : -1);
    if (impl_->port < 0)
        throw std::runtime_error("cannot listen on " + a.host + ":" + std::to_string(a.port) +
                                 " (the address is not this computer's, or the port is taken)");
}

// Stopping in the destructor joins the thread before impl_ goes away.
StationServer::~StationServer() { stop(); }

int StationServer::port() const { return impl_->port; }

// Returns at once; the server answers on its own thread until stop().
void StationServer::start() {
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
}

// Without a running thread (never started, or already stopped), stop does nothing, so a second
// call is harmless. The wait for is_running lasts at most about 1000 × 1 ms. The flag is set
// before server.stop() so that the pool ends its connections at once.
void StationServer::stop() {
    if (!impl_->thread.joinable()) return;
    // A stop right after the start waits (briefly) for the server to run, or it would miss it.
    for (int i = 0; i < 1000 && !impl_->server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    impl_->stopping = true;
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

// Built from the port bound, not the one asked for, so a listen on port 0 reports the real port. A
// host with a ':' is IPv6 and goes in brackets.
std::string StationServer::address() const {
    const std::string& host = impl_->options.listen.host;
    const bool v6 = host.find(':') != std::string::npos;
    return "http://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port()) + "/";
}

// Checks everything before binding: the listen address, the working folder and the --at time. A
// token is used only when the address is not local. The constructor binds, so the printed address
// is one that is taken already. The token's value is printed only when it was made now. start()
// comes after the messages are flushed.
std::unique_ptr<StationServer> open_station_server(const std::filesystem::path& workdir,
                                                   const std::string& listen, const std::string& at,
                                                   std::ostream& say) {
    ServerOptions options;
    options.workdir = workdir;
    options.listen = parse_listen(listen);
    options.at = at;
    const Station station = open_station(workdir);
    if (!at.empty()) station_time(station, at);  // a bad time is refused before listening
    std::optional<AccessToken> token;
    if (!options.listen.local) {
        token = load_or_create_token(station.folder);
        options.token = token->value;
    }
    auto server = std::make_unique<StationServer>(options);
    const std::string address = server->address();
    say << "Station page of " << app::path_text(station.folder) << ": " << address << '\n';
    if (token && token->created) {
        say << "Access token (made now, kept in "
            << app::path_text(station.folder / kAccessTokenFile)
            << "; shown only this once): " << token->value << '\n'
            << "Open the page once as " << address << "?token=" << token->value << '\n';
    } else if (token) {
        say << "Access token: the one kept in " << app::path_text(station.folder / kAccessTokenFile)
            << "; open the page once as " << address << "?token=TOKEN\n";
    }
    say << std::flush;
    server->start();
    return server;
}

// Any failure is only reported on stderr, and nullptr is returned so that live mode runs on
// without its page.
std::unique_ptr<StationServer> serve_beside_live(const std::filesystem::path& workdir,
                                                 const std::string& listen) {
    try {
        return open_station_server(workdir, listen, "", std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "skyquilt-cli: no station page: " << e.what() << " (live mode goes on)"
                  << std::endl;
        return nullptr;
    }
}

}  // namespace skyquilt::report
