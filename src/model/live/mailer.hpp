// The model's door to the keeper's mail server. An implementation sends away from the model's
// thread (no tick ever waits on a mail server) and hands each report back on the model's
// thread, to Alerts::mail_reported.
#pragma once

#include "core/alert/alert_settings.hpp"
#include "core/alert/mail_message.hpp"

namespace skyquilt::model::live {

class Mailer {
  public:
    virtual ~Mailer() = default;
    // Queues the mail and returns at once.
    virtual void send(alert::AlertSettings settings, alert::Mail mail) = 0;
};

}  // namespace skyquilt::model::live
