// How the window shows the model's messages: one box at a time, the rest waiting, a copy
// of a message already waiting never queued twice, and every message kept in a log the
// user can open. Qt-free, so the rule is tested without a display.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "model/ports.hpp"

namespace skyquilt::model {

struct LoggedMessage {
    app::DateTime time;
    Message message;
};

class MessageQueue {
  public:
    explicit MessageQueue(std::size_t log_limit = 1000) : log_limit_(log_limit) {}

    // Adds a message. Returns true when the window should show it now (no box is open);
    // otherwise it waits, unless the same message already waits or is shown. A note, and a
    // message pushed with `boxed` false, is only logged: it never gets a box.
    bool push(const Message& message, const app::DateTime& time, bool boxed = true);
    // The shown box was closed: the next waiting message, which is now the shown one.
    std::optional<Message> next();

    const std::optional<Message>& shown() const { return shown_; }
    std::size_t waiting() const { return waiting_.size(); }
    const std::deque<LoggedMessage>& log() const { return log_; }

  private:
    std::size_t log_limit_;
    std::optional<Message> shown_;
    std::deque<Message> waiting_;
    std::deque<LoggedMessage> log_;
};

}  // namespace skyquilt::model
