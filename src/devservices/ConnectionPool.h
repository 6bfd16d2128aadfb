#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace devservices {

// The threads that serve connections, one connection each at a time. It starts with `ready` threads and
// adds one whenever every thread is busy, up to `most`, so that a few slow clients cannot hold up the rest.
class ConnectionPool : public httplib::TaskQueue {
public:
    ConnectionPool(std::size_t ready, std::size_t most);
    ~ConnectionPool() override;

    void enqueue(std::function<void()> job) override;
    // Runs what is queued, then joins every thread.
    void shutdown() override;

    std::size_t Threads() const;

private:
    void Work();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    std::size_t most_;
    bool stopping_ = false;
};

}  // namespace devservices
