// The FTP session over libcurl's easy interface. One easy handle keeps the control
// connection open between operations; each operation is one transfer on it.
#include "core/upload/ftp_session.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "core/platform/os_file.hpp"
#include "core/text/printable.hpp"
#include "core/text/trim.hpp"
#include "core/upload/listing_size.hpp"

namespace skyquilt::upload {

std::string right_chars(std::string_view text, std::size_t n) {
    return std::string(n >= text.size() ? text : text.substr(text.size() - n));
}

std::string with_slash(std::string_view path) {
    std::string p = text::trim(path);
    if (right_chars(p, 1) != "/") p += '/';
    return p;
}

std::string parent_dir(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

namespace {

using Clock = std::chrono::steady_clock;

// How long a session that ended well waits for the server's answer to QUIT.
constexpr auto kQuitWait = std::chrono::seconds(2);
// How often that wait looks at the stop request.
constexpr auto kCancelPoll = std::chrono::milliseconds(50);

// A user name, password, folder or server name is sent inside FTP commands: a line end in it
// would make a second command.
void refuse_control_characters(const UploadSettings& s) {
    const std::pair<const char*, const std::string*> fields[] = {
        {"server name", &s.server},
        {"user name", &s.user},
        {"password", &s.password},
        {"remote folder", &s.remote_folder}};
    for (const auto& [what, value] : fields)
        if (text::has_control_characters(*value))
            throw FtpError(std::string("The ") + what +
                           " holds a control character (a line end or another "
                           "invisible character): type it again without one");
}

void global_init_once() {
    static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (init != CURLE_OK) throw FtpError("The network library could not start");
}

std::size_t discard(char*, std::size_t size, std::size_t n, void*) { return size * n; }

// A listing's bytes as they come; a listing past its cap stops the transfer.
std::size_t feed_listing(char* data, std::size_t size, std::size_t n, void* lines) {
    return static_cast<ListingLines*>(lines)->feed(std::string_view(data, size * n)) ? size * n : 0;
}

// `what`: "NAME on the server", "the folder NAME".
FtpError listing_too_long(const std::string& what) {
    return FtpError("Could not verify " + what +
                    ": the server's listing is too long to verify (more than " +
                    std::to_string(kMaxListingBytes / (1024 * 1024)) + " MiB)");
}

struct Source {
    std::string_view bytes;
    std::size_t pos = 0;
};

std::size_t read_from(char* buffer, std::size_t size, std::size_t n, void* source) {
    auto* s = static_cast<Source*>(source);
    const std::size_t count = std::min(size * n, s->bytes.size() - s->pos);
    std::copy_n(s->bytes.data() + s->pos, count, buffer);
    s->pos += count;
    return count;
}

std::string folder_path_for_url(CURL* curl, const std::string& folder) {
    // "%2F" first: the path is absolute, not relative to the login folder.
    std::string url = "%2F";
    std::size_t start = folder.find_first_not_of('/');
    bool first = true;
    while (start != std::string::npos && start < folder.size()) {
        const std::size_t end = folder.find('/', start);
        const std::string segment =
            folder.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!segment.empty()) {
            char* escaped =
                curl_easy_escape(curl, segment.c_str(), static_cast<int>(segment.size()));
            if (!first) url += '/';
            url += escaped;
            curl_free(escaped);
            first = false;
        }
        start = end == std::string::npos ? end : end + 1;
    }
    return url + "/";
}

}  // namespace

struct FtpSession::Impl {
    enum class Phase { Connecting, Folder, Storing, Listing };

    UploadSettings settings;
    const std::atomic<bool>* cancel = nullptr;
    Clock::time_point deadline;
    CURL* curl = nullptr;
    std::string entry_dir;   // the login folder, as PWD answered
    std::string cwd;         // the current folder
    std::string last_reply;  // the server's last answer line
    bool deadline_passed = false;
    bool cancelled = false;
    Clock::time_point perform_started;
    long perform_budget_ms = 0;  // what was left of the whole upload's time
    bool failed = false;         // an operation threw: the connection is not to be trusted

    // The sockets libcurl opened and has not closed yet, so that closing the session can cut
    // them when the server would keep it waiting. Closed under the mutex: a socket number
    // that is cut is never one already reused for something else.
    std::mutex sockets_mutex;
    std::set<curl_socket_t> sockets;

    static curl_socket_t on_open_socket(void* self, curlsocktype, curl_sockaddr* address) {
        auto* s = static_cast<Impl*>(self);
        const std::intptr_t opened =
            app::open_socket(address->family, address->socktype, address->protocol);
        if (opened < 0) return CURL_SOCKET_BAD;
        const auto fd = static_cast<curl_socket_t>(opened);
        const std::lock_guard lock(s->sockets_mutex);
        s->sockets.insert(fd);
        return fd;
    }

    static int on_close_socket(void* self, curl_socket_t fd) {
        auto* s = static_cast<Impl*>(self);
        const std::lock_guard lock(s->sockets_mutex);
        s->sockets.erase(fd);
        return app::close_socket(static_cast<std::intptr_t>(fd));
    }

    // Every read and write on the open sockets fails at once from here on.
    void cut_connections() {
        const std::lock_guard lock(sockets_mutex);
        for (const curl_socket_t fd : sockets) app::cut_socket(static_cast<std::intptr_t>(fd));
    }

    bool stop_requested() const { return cancelled || (cancel && cancel->load()); }

    // libcurl says QUIT as it cleans up, and would wait up to two minutes for an answer,
    // heeding neither the stop request nor the upload's time. It gets a short wait after a
    // session that went well and ended in time; none after a failure or a stop request, or
    // once the time is up: the connections are cut and the session ends at once.
    void close() {
        const auto now = Clock::now();
        const auto wait = std::min<Clock::duration>(kQuitWait, deadline - now);
        if (failed || stop_requested() || wait <= Clock::duration::zero()) {
            cut_connections();
            curl_easy_cleanup(curl);
            return;
        }
        std::mutex mutex;
        std::condition_variable ended_cv;
        bool ended = false;
        std::thread watch([&] {
            std::unique_lock lock(mutex);
            const auto until = now + wait;
            while (!ended) {
                // The stop request only: `cancelled` belongs to libcurl's thread.
                if ((cancel && cancel->load()) || Clock::now() >= until) {
                    cut_connections();
                    return;
                }
                ended_cv.wait_for(lock, kCancelPoll);
            }
        });
        curl_easy_cleanup(curl);
        {
            const std::lock_guard lock(mutex);
            ended = true;
        }
        ended_cv.notify_all();
        watch.join();
    }

    static int on_progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        auto* s = static_cast<Impl*>(self);
        if (s->cancel && s->cancel->load()) {
            s->cancelled = true;
            return 1;
        }
        if (Clock::now() >= s->deadline) {
            s->deadline_passed = true;
            return 1;
        }
        return 0;
    }

    // Keeps the server's answers (never our commands: one of them carries the password).
    static int on_debug(CURL*, curl_infotype type, char* data, std::size_t size, void* self) {
        if (type != CURLINFO_HEADER_IN) return 0;
        auto* s = static_cast<Impl*>(self);
        // Shown to the user and stored: no escape codes or control bytes from the server.
        const std::string line = text::server_text(text::trim(std::string_view(data, size)));
        if (!line.empty()) s->last_reply = line;
        return 0;
    }

    std::string host_for_url() const {
        const std::string& h = settings.server;
        return h.find(':') != std::string::npos && h.front() != '[' ? "[" + h + "]" : h;
    }

    std::string url_of(const std::string& name) const {
        std::string url = "ftp://" + host_for_url() + ":" + std::to_string(settings.port) + "/";
        // The login folder needs no change of folder at all: the common case stays simple
        // on servers whose folder names cannot be given back to CWD.
        if (cwd != entry_dir) url += folder_path_for_url(curl, cwd);
        if (!name.empty()) {
            char* escaped = curl_easy_escape(curl, name.c_str(), static_cast<int>(name.size()));
            url += escaped;
            curl_free(escaped);
        }
        return url;
    }

    std::string reply_suffix() const {
        std::string reply = last_reply;
        // A server may echo what it was given; the password must never be shown.
        if (!settings.password.empty()) {
            for (auto at = reply.find(settings.password); at != std::string::npos;
                 at = reply.find(settings.password))
                reply.replace(at, settings.password.size(), "****");
        }
        return reply.empty() ? std::string() : " (server: " + reply + ")";
    }

    std::string reason(CURLcode code, Phase phase, const std::string& what) const {
        const std::string host = settings.server;
        // A time-out that came when the whole upload's time was (about) used up is that one;
        // an earlier one is the connect time-out or the low-speed limit.
        const auto used =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - perform_started)
                .count();
        const bool whole_time_over = deadline_passed || used + 100 >= perform_budget_ms;
        switch (code) {
            case CURLE_ABORTED_BY_CALLBACK:
                if (cancelled) return "Upload cancelled";
                return "No end to the upload within " +
                       std::to_string(settings.transfer_timeout_s) + " s";
            case CURLE_OPERATION_TIMEDOUT:
                if (whole_time_over)
                    return "No end to the upload within " +
                           std::to_string(settings.transfer_timeout_s) + " s";
                if (phase == Phase::Storing && used + 100 >= settings.low_speed_time_s * 1000L)
                    return "The transfer of " + what + " stalled (under " +
                           std::to_string(settings.low_speed_limit) + " bytes/s for " +
                           std::to_string(settings.low_speed_time_s) + " s)";
                // The connect time-out: the session's or a data connection's.
                return "No answer from " + host + " within " +
                       std::to_string(settings.connect_timeout_s) + " s";
            case CURLE_COULDNT_RESOLVE_HOST:
                return "Server name " + host + " not found";
            case CURLE_COULDNT_CONNECT:
                return "Cannot connect to " + host + " port " + std::to_string(settings.port) +
                       " (nothing listening there, or the network is down)";
            case CURLE_LOGIN_DENIED:
                return "Login refused by the server" + reply_suffix();
            case CURLE_REMOTE_ACCESS_DENIED:
                if (phase == Phase::Folder) return "Could not open the remote folder " + what;
                if (phase == Phase::Storing)
                    return "The server refused to store " + what + reply_suffix();
                return "The server refused access" + reply_suffix();
            case CURLE_UPLOAD_FAILED:
                return "The server refused to store " + what + reply_suffix();
            case CURLE_USE_SSL_FAILED:
                return "The server does not offer TLS, which the settings require";
            case CURLE_SSL_CONNECT_ERROR:
                return "The TLS connection to " + host + " failed";
            case CURLE_PEER_FAILED_VERIFICATION:
                return "The server's TLS certificate is not trusted";
            case CURLE_SSL_CACERT_BADFILE:
                return "The TLS certificate file " + settings.tls_ca_file + " cannot be read";
            case CURLE_SEND_ERROR:
            case CURLE_RECV_ERROR:
            case CURLE_PARTIAL_FILE:
            case CURLE_GOT_NOTHING:
                return phase == Phase::Storing
                           ? "The connection was cut during the transfer of " + what +
                                 reply_suffix()
                           : "The connection to the server was cut" + reply_suffix();
            case CURLE_WEIRD_SERVER_REPLY:
                return "The server's answer was not understood (is it an FTP server?)";
            case CURLE_FTP_WEIRD_PASV_REPLY:
            case CURLE_FTP_CANT_GET_HOST:
                return "The passive data connection failed (try active mode)";
            case CURLE_FTP_PORT_FAILED:
            case CURLE_FTP_ACCEPT_FAILED:
            case CURLE_FTP_ACCEPT_TIMEOUT:
                return "The server could not open the active data connection (try passive "
                       "mode)";
            default:
                return std::string("Upload failed: ") + curl_easy_strerror(code) + reply_suffix();
        }
    }

    void perform(Phase phase, const std::string& what) {
        using std::chrono::duration_cast;
        using std::chrono::milliseconds;
        const auto left = duration_cast<milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            deadline_passed = true;
            failed = true;
            throw FtpError(reason(CURLE_OPERATION_TIMEDOUT, phase, what));
        }
        const long connect_ms = std::min<long>(left, settings.connect_timeout_s * 1000L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(left));
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connect_ms);
        // While logging in, a server that accepted the connection but says nothing is as
        // good as one that does not answer at all.
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                         phase == Phase::Connecting ? static_cast<long>(settings.connect_timeout_s)
                                                    : static_cast<long>((left + 999) / 1000));
        last_reply.clear();
        perform_started = Clock::now();
        perform_budget_ms = static_cast<long>(left);
        const CURLcode code = curl_easy_perform(curl);
        if (code != CURLE_OK) {
            failed = true;
            throw FtpError(reason(code, phase, what));
        }
    }

    // Reads the current folder's listing (LIST, or NLST when `names_only`) line by line, to
    // verify `what`.
    void read_listing(bool names_only, ListingLines& lines, const std::string& what) {
        set_transfer(false, false, names_only);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &feed_listing);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &lines);
        curl_easy_setopt(curl, CURLOPT_URL, url_of("").c_str());
        try {
            perform(Phase::Listing, cwd);
        } catch (const FtpError&) {
            set_transfer(false, false, false);
            if (lines.too_long()) throw listing_too_long(what);
            throw;
        }
        set_transfer(false, false, false);
        lines.finish();
    }

    // The size the current folder's full listing (LIST) gives `name`: only the line that
    // names it is kept.
    std::optional<std::uint64_t> listed_size(const std::string& name) {
        std::optional<std::uint64_t> size;
        ListingLines lines([&](std::string_view line) {
            if (const auto listed = size_in_listing(line, name)) size = listed;
        });
        read_listing(false, lines, name + " on the server");
        return size;
    }

    void set_transfer(bool upload, bool nobody, bool list) {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, upload ? 1L : 0L);
        curl_easy_setopt(curl, CURLOPT_NOBODY, nobody ? 1L : 0L);
        curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, list ? 1L : 0L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &discard);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
    }
};

FtpSession::FtpSession(UploadSettings settings, const std::atomic<bool>* cancel)
    : impl_(std::make_unique<Impl>()) {
    global_init_once();
    Impl& s = *impl_;
    s.settings = std::move(settings);
    s.cancel = cancel;
    s.deadline = Clock::now() + std::chrono::seconds(s.settings.transfer_timeout_s);
    s.curl = curl_easy_init();
    if (!s.curl) throw FtpError("The network library could not start");
    CURL* c = s.curl;
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // time-outs without signals: we are a thread
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_USERNAME, s.settings.user.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, s.settings.password.c_str());
    // NULL keeps passive mode (EPSV, then PASV); "-" makes active mode on the control
    // connection's own address.
    curl_easy_setopt(c, CURLOPT_FTPPORT, s.settings.passive ? nullptr : "-");
    curl_easy_setopt(c, CURLOPT_USE_SSL, s.settings.tls ? CURLUSESSL_ALL : CURLUSESSL_NONE);
    if (!s.settings.tls_ca_file.empty())
        curl_easy_setopt(c, CURLOPT_CAINFO, s.settings.tls_ca_file.c_str());
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(s.settings.low_speed_limit));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(s.settings.low_speed_time_s));
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Impl::on_progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &s);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &Impl::on_debug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &s);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);  // feeds on_debug only, never stderr
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &discard);
    curl_easy_setopt(c, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, &Impl::on_open_socket);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, &s);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETFUNCTION, &Impl::on_close_socket);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETDATA, &s);
}

FtpSession::~FtpSession() {
    if (impl_->curl) impl_->close();
}

void FtpSession::ftp_open() {
    Impl& s = *impl_;
    if (text::trim(s.settings.server).empty()) throw FtpError("Upload server not set");
    refuse_control_characters(s.settings);
    s.cwd = s.entry_dir = "";
    s.set_transfer(false, true, false);
    curl_easy_setopt(s.curl, CURLOPT_URL, s.url_of("").c_str());
    s.perform(Impl::Phase::Connecting, s.settings.server);
    const char* entry = nullptr;
    curl_easy_getinfo(s.curl, CURLINFO_FTP_ENTRY_PATH, &entry);
    // The folder's name comes from the server: it is shown, so made printable ASCII.
    s.cwd = s.entry_dir = entry ? text::server_text(text::trim(entry)) : std::string("/");
}

std::string FtpSession::ftp_current_dir() const { return text::trim(impl_->cwd); }

void FtpSession::ftp_change_dir(const std::string& name) {
    Impl& s = *impl_;
    const std::string cur = ftp_current_dir();
    std::string target = name == ".."                           ? parent_dir(cur)
                         : !name.empty() && name.front() == '/' ? name
                                                                : with_slash(cur) + name;
    while (target.size() > 1 && target.back() == '/') target.pop_back();
    if (target.empty()) target = "/";
    const std::string previous = s.cwd;
    s.cwd = target;
    try {
        s.set_transfer(false, true, false);
        curl_easy_setopt(s.curl, CURLOPT_URL, s.url_of("").c_str());
        s.perform(Impl::Phase::Folder, target);
    } catch (...) {
        s.cwd = previous;
        throw;
    }
}

void FtpSession::ftp_put(std::string_view bytes, const std::string& remote_name) {
    Impl& s = *impl_;
    Source source{bytes};
    s.set_transfer(true, false, false);
    curl_easy_setopt(s.curl, CURLOPT_URL, s.url_of(remote_name).c_str());
    curl_easy_setopt(s.curl, CURLOPT_READFUNCTION, &read_from);
    curl_easy_setopt(s.curl, CURLOPT_READDATA, &source);
    curl_easy_setopt(s.curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(bytes.size()));
    s.perform(Impl::Phase::Storing, remote_name);
    curl_easy_setopt(s.curl, CURLOPT_READDATA, nullptr);

    // The server said it stored the file; its size says it stored all of it.
    s.set_transfer(false, true, false);
    s.perform(Impl::Phase::Storing, remote_name);
    curl_off_t held = -1;
    curl_easy_getinfo(s.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &held);
    // A server without SIZE: the folder's listing says what it holds. An upload that cannot
    // be verified at all is not reported as done.
    if (held < 0) {
        const auto listed = s.listed_size(remote_name);
        if (!listed)
            throw FtpError("Could not verify " + remote_name +
                           " on the server: it answers neither SIZE nor lists the file");
        held = static_cast<curl_off_t>(*listed);
    }
    if (static_cast<std::uint64_t>(held) != bytes.size())
        throw FtpError("The server holds " + std::to_string(held) + " bytes of " + remote_name +
                       " instead of " + std::to_string(bytes.size()));
}

std::vector<std::string> FtpSession::ftp_list() {
    Impl& s = *impl_;
    std::vector<std::string> names;
    // The names are shown: any byte but printable ASCII becomes "?".
    ListingLines lines([&](std::string_view line) {
        std::string name = text::server_text(text::trim(line));
        if (!name.empty()) names.push_back(std::move(name));
    });
    s.read_listing(true, lines, "the folder " + ftp_current_dir());
    return names;
}

}  // namespace skyquilt::upload
