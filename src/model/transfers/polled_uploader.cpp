// The mailbox between the upload thread and the model's thread.
#include "model/transfers/polled_uploader.hpp"

#include "model/transfers/transfers.hpp"

namespace skyquilt::model::transfers {

PolledUploader::PolledUploader(std::function<void()> wake) : wake_(std::move(wake)) {}

void PolledUploader::start(upload::UploadJob job) {
    {
        // Set before the worker starts so busy() is already true when start returns, and stays
        // true until deliver hands over a result, the refusal's included.
        std::lock_guard lock(mutex_);
        pending_ = true;
    }
    // Copied before the job is moved into the worker, for the refusal below.
    const upload::JobKind kind = job.kind;
    // Both callbacks run on the upload thread and only post into the mailbox.
    const bool started = worker_.start(
        std::move(job), [this](int percent) { post(percent); },
        [this](upload::UploadResult result) { post(std::move(result)); });
    // The model starts one job at a time; a refusal still owes it a result.
    if (!started) post(upload::aborted(kind, "Another upload is still running"));
}

void PolledUploader::cancel() { worker_.cancel(); }

bool PolledUploader::busy() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

void PolledUploader::post(Report report) {
    {
        std::lock_guard lock(mutex_);
        reports_.push_back(std::move(report));
    }
    // Called after the lock is released, so a woken loop can deliver at once.
    if (wake_) wake_();
}

int PolledUploader::deliver(Transfers& transfers) {
    std::deque<Report> reports;
    {
        std::lock_guard lock(mutex_);
        // Swapping empties the mailbox under the lock; the reports are then handed over without
        // it, and reports posted meanwhile wait for the next call.
        reports.swap(reports_);
    }
    for (auto& r : reports) {
        if (const int* percent = std::get_if<int>(&r)) {
            transfers.progress(*percent);
        } else {
            {
                std::lock_guard lock(mutex_);
                // Cleared before finished runs, so busy() is already false inside it.
                pending_ = false;
            }
            transfers.finished(std::get<upload::UploadResult>(r));
        }
    }
    // The count includes progress reports, not only results.
    return static_cast<int>(reports.size());
}

void PolledUploader::finish(Transfers& transfers) {
    // Once the job has ended, this delivery takes the reports it left behind.
    worker_.wait();
    deliver(transfers);
}

}  // namespace skyquilt::model::transfers
