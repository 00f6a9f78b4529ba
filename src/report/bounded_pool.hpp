// A thread pool for the web server that holds at most a fixed number of connections: when
// every worker is busy and the waiting line is full, the server stops accepting until a
// connection ends, so that many slow clients cost a bounded number of threads and sockets
// (the rest wait in the system's listen queue). Each connection is answered within the
// connection budget (connection_budget.hpp); when the pool shuts down, the connections being
// answered end at once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "report/http_library.hpp"

namespace skyquilt::report {

class BoundedPool : public httplib::TaskQueue {
  public:
    // `stopping` is the server's: once set, the connections being answered end at once and
    // the accepting thread no longer waits for room.
    BoundedPool(std::size_t threads, std::size_t waiting, std::atomic<bool>& stopping);
    ~BoundedPool() override;
    void enqueue(std::function<void()> fn) override;
    // Answers the connections already accepted, then ends the workers.
    void shutdown() override;

  private:
    void work();

    const std::size_t waiting_;
    std::mutex mutex_;
    std::condition_variable work_ready_;
    std::condition_variable room_;
    std::deque<std::function<void()>> jobs_;
    bool shutdown_ = false;
    std::atomic<bool>& stopping_;
    std::vector<std::thread> threads_;
};

}  // namespace skyquilt::report
