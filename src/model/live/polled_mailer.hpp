// A Mailer on the core's mail thread whose reports wait until the model's thread collects
// them: for drivers that run their own loop (the command-line tool, the tests) and for the
// window, which collects them on its event queue.
#pragma once

#include <functional>

#include "core/alert/mail_worker.hpp"
#include "model/live/mailer.hpp"

namespace skyquilt::model::live {

class Alerts;

class PolledMailer : public Mailer {
  public:
    // `wake`, when given, is called on the mail thread whenever a report is ready.
    explicit PolledMailer(std::function<void()> wake = {}) : worker_(std::move(wake)) {}

    void send(alert::AlertSettings settings, alert::Mail mail) override;
    // Hands the reports ready to the alerts, on the caller's thread; returns how many.
    int deliver(Alerts& alerts);
    // Waits until the mails queued have been tried, at most `limit`, then delivers (the end of
    // a simulated run).
    void finish(Alerts& alerts, std::chrono::milliseconds limit);

  private:
    alert::MailWorker worker_;
};

}  // namespace skyquilt::model::live
