// The web server's bounded thread pool.
#include "cli/bounded_pool.hpp"

#include "cli/connection_budget.hpp"

namespace skyquilt::cli {

BoundedPool::BoundedPool(std::size_t threads, std::size_t waiting) : waiting_(waiting) {
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

BoundedPool::~BoundedPool() { shutdown(); }

void BoundedPool::enqueue(std::function<void()> fn) {
    std::unique_lock lock(mutex_);
    // Blocks the accepting thread: the back pressure that bounds the connections.
    room_.wait(lock, [this] { return jobs_.size() < waiting_ || shutdown_; });
    jobs_.push_back(std::move(fn));
    work_ready_.notify_one();
}

void BoundedPool::shutdown() {
    {
        const std::lock_guard lock(mutex_);
        shutdown_ = true;
    }
    work_ready_.notify_all();
    room_.notify_all();
    for (auto& t : threads_)
        if (t.joinable()) t.join();
}

void BoundedPool::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            work_ready_.wait(lock, [this] { return !jobs_.empty() || shutdown_; });
            // Each accepted connection is answered (and closed) before the worker ends.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        room_.notify_one();
        set_connection_budget(kConnectionBudget);
        job();
        set_connection_budget(0);
    }
}

}  // namespace skyquilt::cli
