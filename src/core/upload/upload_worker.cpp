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
        if (busy_ || stopping_) return false;
        busy_ = true;
        cancel_ = false;
        task_ = Task{std::move(job), std::move(progress), std::move(finished)};
    }
    wake_.notify_all();
    return true;
}

void UploadWorker::cancel() { cancel_ = true; }

bool UploadWorker::busy() const {
    std::lock_guard lock(mutex_);
    return busy_;
}

void UploadWorker::wait() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !busy_; });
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
        }
        UploadResult result = run_upload(task.job, &cancel_, task.progress);
        if (task.finished) task.finished(std::move(result));
        {
            std::lock_guard lock(mutex_);
            busy_ = false;
        }
        idle_.notify_all();
    }
}

}  // namespace skyquilt::upload
