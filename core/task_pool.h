// The task runtime: a fixed set of named worker threads running queued tasks.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace norvane {

class TaskPool {
  public:
    // Starts `threads` workers named "<prefix>-1", "<prefix>-2", ...
    explicit TaskPool(unsigned threads, std::string prefix = "worker");
    // Lets queued tasks finish, then joins the workers.
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    // Queues a task. An exception escaping it is fatal (crash report), never swallowed.
    void submit(std::function<void()> task);

  private:
    void work(unsigned index);
    std::string prefix_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::vector<std::jthread> workers_;
};

} // namespace norvane
