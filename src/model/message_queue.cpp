// One message box at a time; copies of a waiting message are not queued again.
#include "model/message_queue.hpp"

#include <algorithm>

namespace skyquilt::model {

bool MessageQueue::push(const Message& message, const app::DateTime& time, bool boxed) {
    log_.push_back({time, message});
    while (log_.size() > log_limit_) log_.pop_front();
    if (!boxed || message.kind == MessageKind::Note) return false;
    // A message the user must answer now is shown at once, over whatever box is open.
    if (message.modal) return true;
    if (!shown_) {
        shown_ = message;
        return true;
    }
    // A timer that reports the same trouble at every tick must not pile up boxes.
    const bool already = *shown_ == message ||
                         std::find(waiting_.begin(), waiting_.end(), message) != waiting_.end();
    if (!already) waiting_.push_back(message);
    return false;
}

std::optional<Message> MessageQueue::next() {
    shown_.reset();
    if (waiting_.empty()) return std::nullopt;
    shown_ = waiting_.front();
    waiting_.pop_front();
    return shown_;
}

}  // namespace skyquilt::model
