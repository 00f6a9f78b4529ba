// The mail thread: waits for mails, sends them one after another, keeps the ones that failed.
#include "core/alert/mail_worker.hpp"

#include <utility>

namespace skyquilt::alert {

MailWorker::MailWorker(std::function<void()> wake)
    : wake_(std::move(wake)), thread_([this] { loop(); }) {}

MailWorker::~MailWorker() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    stop_.request();
    wake_worker_.notify_all();
    thread_.join();
}

void MailWorker::send(AlertSettings settings, Mail mail) {
    {
        const std::lock_guard lock(mutex_);
        if (stopping_) return;
        // The kept mails first, so that the keeper reads the story in order, and with the
        // settings as they are now: a mended server setting serves them too.
        while (!kept_.empty()) {
            kept_.front().settings = settings;
            queue_.push_back(std::move(kept_.front()));
            kept_.pop_front();
        }
        queue_.push_back({std::move(settings), std::move(mail)});
        while (queue_.size() > kMaxKept) queue_.pop_front();
    }
    wake_worker_.notify_all();
}

std::vector<MailReport> MailWorker::take_reports() {
    const std::lock_guard lock(mutex_);
    return std::exchange(reports_, {});
}

bool MailWorker::wait_idle(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, limit,
                          [this] { return stopping_ || (queue_.empty() && !sending_); });
}

std::size_t MailWorker::kept() const {
    const std::lock_guard lock(mutex_);
    return kept_.size();
}

void MailWorker::loop() {
    for (;;) {
        Item item;
        {
            std::unique_lock lock(mutex_);
            wake_worker_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            item = std::move(queue_.front());
            queue_.pop_front();
            sending_ = true;
        }
        SendResult result = send_mail(item.settings, item.mail, &stop_);
        std::string subject = item.mail.subject;
        {
            const std::lock_guard lock(mutex_);
            sending_ = false;
            if (stopping_) return;  // the stop's own cut: nothing to report
            if (!result.sent) {
                // What follows it waits too: were the server back, the next mail brings all.
                kept_.push_back(std::move(item));
                for (auto& waiting : queue_) kept_.push_back(std::move(waiting));
                queue_.clear();
                while (kept_.size() > kMaxKept) kept_.pop_front();
            }
            reports_.push_back({std::move(subject), std::move(result)});
        }
        idle_.notify_all();
        if (wake_) wake_();
    }
}

}  // namespace skyquilt::alert
