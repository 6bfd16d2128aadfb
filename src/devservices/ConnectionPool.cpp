/*
 * Runs queued jobs on a set of threads that grows on demand. One mutex guards the queue, the
 * thread list and the counters, while the jobs themselves run outside it.
 */
#include "devservices/ConnectionPool.h"

#include <algorithm>

namespace devservices {

ConnectionPool::ConnectionPool(std::size_t ready, std::size_t most) : most_(std::max<std::size_t>(most, 1)) {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < std::min(ready, most_); ++i) threads_.emplace_back([this] { Work(); });
}

ConnectionPool::~ConnectionPool() {
    shutdown();
}

void ConnectionPool::enqueue(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        // Compares with the queue length because a woken thread still counts as idle until it
        // takes its job: with 2 idle threads and 3 queued jobs, a third thread is needed. Once
        // stopping, none is added, as shutdown has already taken the list it joins.
        if (!stopping_ && idle_ < jobs_.size() && threads_.size() < most_)
            threads_.emplace_back([this] { Work(); });
    }
    wake_.notify_one();
}

void ConnectionPool::shutdown() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // The list is taken under the lock but joined outside it, since the workers need the lock
        // to empty the queue. A second call finds no threads, so the destructor may follow an
        // explicit shutdown.
        threads.swap(threads_);
    }
    wake_.notify_all();
    for (std::thread& t : threads) t.join();
}

std::size_t ConnectionPool::Threads() const {
    std::lock_guard lock(mutex_);
    return threads_.size();
}

void ConnectionPool::Work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            ++idle_;
            wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            --idle_;
            if (jobs_.empty()) return;  // stopping, nothing left to run
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

}  // namespace devservices
