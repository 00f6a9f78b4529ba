// The mailbox between the mail thread and the model's thread.
#include "model/live/polled_mailer.hpp"

#include "model/live/alerts.hpp"

namespace skyquilt::model::live {

void PolledMailer::send(alert::AlertSettings settings, alert::Mail mail) {
    worker_.send(std::move(settings), std::move(mail));
}

int PolledMailer::deliver(Alerts& alerts) {
    const auto reports = worker_.take_reports();
    for (const auto& r : reports) alerts.mail_reported(r);
    return static_cast<int>(reports.size());
}

void PolledMailer::finish(Alerts& alerts, std::chrono::milliseconds limit) {
    worker_.wait_idle(limit);
    deliver(alerts);
}

}  // namespace skyquilt::model::live
