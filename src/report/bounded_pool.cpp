// The web server's bounded thread pool.
#include "report/bounded_pool.hpp"

#include <chrono>

#include "report/connection_budget.hpp"

namespace skyquilt::report {

BoundedPool::BoundedPool(std::size_t threads, std::size_t waiting, std::atomic<bool>& stopping)
    : waiting_(waiting), stopping_(stopping) {
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

BoundedPool::~BoundedPool() { shutdown(); }

void BoundedPool::enqueue(std::function<void()> fn) {
    std::unique_lock lock(mutex_);
    // Blocks the accepting thread: the back pressure that bounds the connections. A stop is
    // seen within a tenth of a second; the connection is then taken, to be closed at once.
    while (!room_.wait_for(lock, std::chrono::milliseconds(100), [this] {
        return jobs_.size() < waiting_ || shutdown_ || stopping_.load();
    })) {
    }
    jobs_.push_back(std::move(fn));
    work_ready_.notify_one();
}

void BoundedPool::shutdown() {
    {
        const std::lock_guard lock(mutex_);
        shutdown_ = true;
    }
    // The connections being answered end at once, whatever their clients do.
    stopping_ = true;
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
        set_connection_budget(kConnectionBudget, &stopping_);
        job();
        set_connection_budget(0);
    }
}

}  // namespace skyquilt::report
