// Sends the alerts' mails on a thread of their own, so that no live tick ever waits on a mail
// server. A mail that could not be sent is kept and goes again, before the next one, when the
// next mail is queued (the next change of a condition); the reports wait until the owner's
// thread collects them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "core/alert/smtp_send.hpp"

namespace skyquilt::alert {

struct MailReport {
    std::string subject;
    SendResult result;
};

class MailWorker {
  public:
    // At most this many mails wait for a server that does not take them; older ones go.
    static constexpr std::size_t kMaxKept = 20;

    // `wake`, when given, is called on the mail thread whenever a report is ready.
    explicit MailWorker(std::function<void()> wake = {});
    // Stops a mail under way at once (its connections are cut) and drops those waiting.
    ~MailWorker();
    MailWorker(const MailWorker&) = delete;
    MailWorker& operator=(const MailWorker&) = delete;

    // Queues the kept mails, then this one, all with these settings; returns at once.
    void send(AlertSettings settings, Mail mail);
    // The reports ready, oldest first, on the caller's thread.
    std::vector<MailReport> take_reports();
    // Waits until no mail is under way or queued (the kept ones wait for the next send), or
    // until `limit` has passed; whether it is idle.
    bool wait_idle(std::chrono::milliseconds limit = std::chrono::hours(1));
    // Mails that failed and wait for the next send.
    std::size_t kept() const;

  private:
    struct Item {
        AlertSettings settings;
        Mail mail;
    };
    void loop();

    std::function<void()> wake_;
    mutable std::mutex mutex_;
    std::condition_variable wake_worker_;
    std::condition_variable idle_;
    std::deque<Item> queue_;  // to send now
    std::deque<Item> kept_;   // failed: they go again with the next mail
    std::vector<MailReport> reports_;
    bool sending_ = false;
    bool stopping_ = false;
    MailStop stop_;
    std::thread thread_;  // last: it starts once the rest is ready
};

}  // namespace skyquilt::alert
