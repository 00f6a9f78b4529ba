// Sends one mail through the mail server of the alerts' settings, over libcurl's SMTP: TLS
// (STARTTLS or implicit) verified as the upload's is, a login when a user is set. Blocks the
// calling thread (run it on a worker); a stop request from another thread ends it at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

#include "core/alert/alert_settings.hpp"
#include "core/alert/mail_message.hpp"

namespace skyquilt::alert {

// A stop request for the mail being sent: set from any thread, it cuts the mail's connections
// so that a server that never answers holds nobody up.
class MailStop {
  public:
    void request();
    bool requested() const { return requested_.load(); }
    void reset() { requested_ = false; }

    // The mail's sockets, as libcurl opens and closes them.
    void opened(std::intptr_t socket);
    void closed(std::intptr_t socket);

  private:
    std::atomic<bool> requested_{false};
    std::mutex mutex_;
    std::set<std::intptr_t> sockets_;
};

struct SendResult {
    bool sent = false;
    std::string reason;  // why not, in plain words; never the password
    // The server's answers, one per line, in order (its greeting first, its acceptance of the
    // mail last); our own commands are never kept: one of them carries the password.
    std::string answers;
    std::string last_answer;  // the last of them
};

// Never throws. `stop` may be null.
SendResult send_mail(const AlertSettings& settings, const Mail& mail, MailStop* stop = nullptr);

}  // namespace skyquilt::alert
