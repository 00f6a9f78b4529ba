// An Uploader on the core's upload thread whose reports wait in a mailbox until the model's
// thread collects them. For drivers that run their own loop: the command-line tool and the
// tests (the window uses its event queue instead).
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <variant>

#include "core/upload/upload_worker.hpp"
#include "model/transfers/uploader.hpp"

namespace skyquilt::model::transfers {

class Transfers;

class PolledUploader : public Uploader {
  public:
    // `wake`, when given, is called on the upload thread whenever a report arrives (to wake
    // a loop that sleeps until its next timer).
    explicit PolledUploader(std::function<void()> wake = {});

    void start(upload::UploadJob job) override;
    void cancel() override;

    // True from start until the result has been delivered.
    bool busy() const;
    // Hands the waiting reports to the uploads, on the caller's thread; returns how many.
    int deliver(Transfers& transfers);
    // Waits until the running job has ended, then delivers.
    void finish(Transfers& transfers);

  private:
    using Report = std::variant<int, upload::UploadResult>;
    void post(Report report);

    std::function<void()> wake_;
    mutable std::mutex mutex_;
    std::deque<Report> reports_;
    bool pending_ = false;         // started and its result not yet delivered
    upload::UploadWorker worker_;  // last: its thread stops before the rest goes
};

}  // namespace skyquilt::model::transfers
