// One mail over libcurl's SMTP.
#include "core/alert/smtp_send.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <string_view>

#include "core/platform/os_file.hpp"
#include "core/text/printable.hpp"
#include "core/text/trim.hpp"

namespace skyquilt::alert {

// The flag is set before the lock is taken. A socket inserted before request() locks is cut here;
// one inserted after finds requested_ already true in opened() and is cut there, so none escapes.
void MailStop::request() {
    requested_ = true;
    const std::lock_guard lock(mutex_);
    for (const std::intptr_t s : sockets_) app::cut_socket(s);
}

void MailStop::opened(std::intptr_t socket) {
    const std::lock_guard lock(mutex_);
    sockets_.insert(socket);
    if (requested_) app::cut_socket(socket);
}

// A socket is removed under the lock as libcurl closes it, so request() never cuts a descriptor
// that is already closed.
void MailStop::closed(std::intptr_t socket) {
    const std::lock_guard lock(mutex_);
    sockets_.erase(socket);
}

namespace {

// How long the server may take over each answer once connected; QUIT's answer included, so
// that a server that never says goodbye does not keep the mail worker for minutes.
constexpr long kAnswerTimeoutS = 30;

// The state shared by the libcurl callbacks through their void* argument. It lives on send_mail's
// stack, so it must outlast curl_easy_perform.
struct Transfer {
    const AlertSettings* settings = nullptr;
    MailStop* stop = nullptr;
    std::string message;
    std::size_t pos = 0;
    std::string answers;
    std::string last_answer;
};

std::size_t read_message(char* buffer, std::size_t size, std::size_t n, void* self) {
    auto* t = static_cast<Transfer*>(self);
    // Each call copies what fits in libcurl's buffer. A 10000-byte message with a 4096-byte buffer
    // goes as 4096, 4096 and 1808, then 0, which ends the upload.
    const std::size_t count = std::min(size * n, t->message.size() - t->pos);
    std::copy_n(t->message.data() + t->pos, count, buffer);
    t->pos += count;
    return count;
}

// Keeps the server's answers, never our commands (AUTH carries the password).
int on_debug(CURL*, curl_infotype type, char* data, std::size_t size, void* self) {
    // Only incoming header data, the server's reply lines, is looked at; outgoing commands and the
    // mail's bytes are skipped.
    if (type != CURLINFO_HEADER_IN) return 0;
    auto* t = static_cast<Transfer*>(self);
    const std::string line = text::server_text(text::trim(std::string_view(data, size)));
    if (line.empty()) return 0;
    // A server may echo what it was given; the password must never be shown or kept.
    std::string kept = line;
    const std::string& password = t->settings->password;
    // Every occurrence of the password in the reply is masked before the line is stored anywhere.
    if (!password.empty())
        for (auto at = kept.find(password); at != std::string::npos; at = kept.find(password))
            kept.replace(at, password.size(), "****");
    // The log stops growing once it has reached 4096 characters; the line that crosses the limit
    // is still kept whole.
    if (t->answers.size() < 4096) t->answers += kept + "\n";
    // The goodbye to QUIT says nothing of the mail: the answer before it does.
    if (kept.rfind("221", 0) != 0) t->last_answer = kept;
    return 0;
}

int on_progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* t = static_cast<Transfer*>(self);
    // A nonzero return makes libcurl abort the transfer with CURLE_ABORTED_BY_CALLBACK.
    return t->stop && t->stop->requested() ? 1 : 0;
}

curl_socket_t on_open_socket(void* self, curlsocktype, curl_sockaddr* address) {
    auto* t = static_cast<Transfer*>(self);
    const std::intptr_t opened =
        app::open_socket(address->family, address->socktype, address->protocol);
    // A failed open is reported as CURL_SOCKET_BAD, which libcurl treats as a failure to connect.
    if (opened < 0) return CURL_SOCKET_BAD;
    // The socket is registered before libcurl uses it, so a stop requested from now on can cut it.
    if (t->stop) t->stop->opened(opened);
    return static_cast<curl_socket_t>(opened);
}

int on_close_socket(void* self, curl_socket_t fd) {
    auto* t = static_cast<Transfer*>(self);
    if (t->stop) t->stop->closed(static_cast<std::intptr_t>(fd));
    return app::close_socket(static_cast<std::intptr_t>(fd));
}

std::string host_for_url(const std::string& host) {
    // An IPv6 literal needs brackets in a URL: "::1" becomes "[::1]", while "[::1]" and host names
    // pass unchanged.
    return host.find(':') != std::string::npos && host.front() != '[' ? "[" + host + "]" : host;
}

std::string with_answer(std::string reason, const Transfer& t) {
    // Adds the server's last reply, when there was one, in parentheses.
    return t.last_answer.empty() ? reason : reason + " (server: " + t.last_answer + ")";
}

std::string reason_of(CURLcode code, const Transfer& t) {
    const AlertSettings& s = *t.settings;
    const std::string host = s.server;
    switch (code) {
        case CURLE_ABORTED_BY_CALLBACK:
            return "Mail not sent: live mode stops";
        case CURLE_OPERATION_TIMEDOUT:
            return with_answer(
                "No end to the mail within " + std::to_string(s.send_timeout_s) + " s", t);
        case CURLE_COULDNT_RESOLVE_HOST:
            return "Mail server name " + host + " not found";
        case CURLE_COULDNT_CONNECT:
            return "Cannot connect to the mail server " + host + " port " +
                   std::to_string(port_in_use(s)) +
                   " (nothing listening there, or the network "
                   "is down)";
        case CURLE_LOGIN_DENIED:
            return with_answer("The mail server refused the login", t);
        case CURLE_USE_SSL_FAILED:
            return "The mail server does not offer STARTTLS, which the settings require";
        case CURLE_SSL_CONNECT_ERROR:
            return "The TLS connection to the mail server " + host + " failed";
        case CURLE_PEER_FAILED_VERIFICATION:
            return "The mail server's TLS certificate is not trusted";
        case CURLE_SSL_CACERT_BADFILE:
            return "The TLS certificate file " + s.tls_ca_file + " cannot be read";
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
            return with_answer("The connection to the mail server was cut", t);
        case CURLE_WEIRD_SERVER_REPLY:
            return with_answer("The mail server's answer was not understood", t);
        default:
            // The server refused the sender, the address or the mail: its answer says why.
            return with_answer(std::string("Mail not sent: ") + curl_easy_strerror(code), t);
    }
}

void global_init_once() {
    // The static local runs curl_global_init only once, even across threads. Its result is kept,
    // so a failed start throws again on every later call.
    static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (init != CURLE_OK) throw std::runtime_error("The network library could not start");
}

}  // namespace

SendResult send_mail(const AlertSettings& settings, const Mail& mail, MailStop* stop) {
    SendResult result;
    Transfer t;
    t.settings = &settings;
    t.stop = stop;
    try {
        // Failures of the settings check or of the library start become the result's reason
        // instead of escaping.
        check_sendable(settings);
        global_init_once();
    } catch (const std::exception& e) {
        result.reason = e.what();
        return result;
    }
    const std::string to = text::trim(settings.email);
    // Without a From setting the mail is sent from the keeper's own address.
    const std::string from = settings.from.empty() ? to : text::trim(settings.from);
    const auto unix_seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
    t.message = message_bytes(mail, from, to, unix_seconds);

    CURL* c = curl_easy_init();
    if (!c) {
        result.reason = "The network library could not start";
        return result;
    }
    // Implicit TLS uses smtps; anything else starts plain, and CURLOPT_USE_SSL then decides about
    // STARTTLS.
    const std::string scheme = settings.tls == SmtpTls::Implicit ? "smtps://" : "smtp://";
    const std::string url = scheme + host_for_url(text::trim(settings.server)) + ":" +
                            std::to_string(port_in_use(settings)) + "/skyquilt.station";
    const std::string mail_from = "<" + from + ">";
    curl_slist* recipients = curl_slist_append(nullptr, ("<" + to + ">").c_str());
    // NOSIGNAL keeps libcurl from using signals for its timeouts, which would not suit a program
    // with several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Limits the URL to SMTP and SMTPS, whatever the server setting contains.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, mail_from.c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients);
    if (!settings.user.empty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, settings.user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, settings.password.c_str());
    }
    // STARTTLS required, never skipped when the server does not offer it; the certificate and
    // the host name verified (libcurl's default, kept), against the file given if any.
    curl_easy_setopt(c, CURLOPT_USE_SSL,
                     settings.tls == SmtpTls::StartTls ? CURLUSESSL_ALL : CURLUSESSL_NONE);
    if (!settings.tls_ca_file.empty())
        curl_easy_setopt(c, CURLOPT_CAINFO, settings.tls_ca_file.c_str());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &read_message);
    curl_easy_setopt(c, CURLOPT_READDATA, &t);
    // Gives libcurl the exact upload size, matching what read_message will deliver.
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(t.message.size()));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(settings.connect_timeout_s));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(settings.send_timeout_s));
    // Each reply may take at most 30 s, and never longer than the whole send may take.
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                     std::min<long>(kAnswerTimeoutS, settings.send_timeout_s));
    // Every mail gets a fresh connection, so the connection a stop cut is not reused.
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    // Progress reporting must be on for on_progress, and with it the stop check, to be called.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &on_progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &on_debug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &t);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);  // feeds on_debug only, never stderr
    curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, &on_open_socket);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, &t);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETFUNCTION, &on_close_socket);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETDATA, &t);
    // A stop requested before this point skips connecting at all.
    const CURLcode code =
        stop && stop->requested() ? CURLE_ABORTED_BY_CALLBACK : curl_easy_perform(c);
    // A stop that cut the connections shows as a cut connection: it is the stop.
    const bool stopped = stop && stop->requested();
    result.sent = code == CURLE_OK;
    if (!result.sent) result.reason = reason_of(stopped ? CURLE_ABORTED_BY_CALLBACK : code, t);
    result.answers = t.answers;
    result.last_answer = t.last_answer;
    curl_easy_cleanup(c);
    // The recipient list must live until curl_easy_perform is done, so it is freed only after the
    // handle's cleanup.
    curl_slist_free_all(recipients);
    return result;
}

}  // namespace skyquilt::alert
