// Runs one upload at a time on its own thread, so that no caller ever waits on the network.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "core/upload/upload_run.hpp"

namespace skyquilt::upload {

class UploadWorker {
  public:
    // Called on the worker thread; a caller with its own thread of events passes the result
    // over to it from here.
    using FinishedFn = std::function<void(UploadResult)>;

    UploadWorker();
    // Cancels a running upload and waits for its end (a second at most once cancelled).
    ~UploadWorker();
    UploadWorker(const UploadWorker&) = delete;
    UploadWorker& operator=(const UploadWorker&) = delete;

    // Starts the job and returns at once; false (and nothing started) while another runs.
    // A `finished` may start the next one.
    bool start(UploadJob job, ProgressFn progress, FinishedFn finished);
    // Asks the running upload to stop; it ends with "Upload cancelled".
    void cancel();
    // True from start until the result has been handed over.
    bool busy() const;
    // Waits until no upload runs and its `finished` has returned.
    void wait();

  private:
    struct Task {
        UploadJob job;
        ProgressFn progress;
        FinishedFn finished;
    };
    void loop();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<Task> task_;
    bool running_ = false;       // a job is being run
    bool handing_over_ = false;  // its `finished` is running
    bool stopping_ = false;
    std::atomic<bool> cancel_{false};
    std::thread thread_;
};

}  // namespace skyquilt::upload
