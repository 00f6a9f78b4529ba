// The upload thread: waits for a job, runs it, hands the result over, waits again.
#include "core/upload/upload_worker.hpp"

namespace skyquilt::upload {

UploadWorker::UploadWorker() : thread_([this] { loop(); }) {}

UploadWorker::~UploadWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        cancel_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

bool UploadWorker::start(UploadJob job, ProgressFn progress, FinishedFn finished) {
    {
        std::lock_guard lock(mutex_);
        if (task_ || running_ || stopping_) return false;
        cancel_ = false;
        task_ = Task{std::move(job), std::move(progress), std::move(finished)};
    }
    wake_.notify_all();
    return true;
}

void UploadWorker::cancel() { cancel_ = true; }

bool UploadWorker::busy() const {
    std::lock_guard lock(mutex_);
    return task_ || running_ || handing_over_;
}

void UploadWorker::wait() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !task_ && !running_ && !handing_over_; });
}

void UploadWorker::loop() {
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || task_; });
            if (!task_) return;  // stopping with nothing to do
            task = std::move(*task_);
            task_.reset();
            running_ = true;
        }
        UploadResult result = run_upload(task.job, &cancel_, task.progress);
        {
            // From here a new upload may start: the receiver of this result may want to.
            std::lock_guard lock(mutex_);
            running_ = false;
            handing_over_ = true;
        }
        if (task.finished) task.finished(std::move(result));
        {
            std::lock_guard lock(mutex_);
            handing_over_ = false;
        }
        idle_.notify_all();
    }
}

}  // namespace skyquilt::upload
