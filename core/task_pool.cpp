/*
 * Runs submitted tasks on a fixed set of threads that share one mutex-guarded queue. submit wakes
 * one worker, and the destructor sets stopping_ and wakes them all.
 */
#include "core/task_pool.h"

#include "core/crash.h"

namespace norvane {

TaskPool::TaskPool(unsigned threads, std::string prefix) : prefix_(std::move(prefix)) {
    for (unsigned i = 0; i < threads; ++i)
        workers_.emplace_back([this, i] { work(i + 1); });
}

TaskPool::~TaskPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Each jthread joins as it is destroyed.
    workers_.clear(); // joins
}

void TaskPool::submit(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void TaskPool::work(unsigned index) {
    set_thread_name(prefix_ + "-" + std::to_string(index));
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // A worker returns only once stopping is set and the queue is empty, so tasks queued
            // before destruction still run.
            if (queue_.empty()) return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        // Deliberately no try/catch: an escaping exception reaches the crash hook.
        task();
    }
}

} // namespace norvane
