// Threads kept for the length of a run that serve many small rounds of
// tasks: the optimiser hands out a few pairings at a time, too few and too
// short to start threads for each round.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kb {

class TaskPool {
public:
    // threads - 1 helpers (the calling thread is the other), started with
    // the terminating signals held; fewer when the system gives no more.
    explicit TaskPool(int threads);
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    // Runs task(0..count-1), each once, on the helpers and the calling
    // thread, and returns when all are done. Running out of memory in a
    // task comes back as std::bad_alloc here.
    void run(std::size_t count, const std::function<void(std::size_t)>& task);

private:
    void serve();
    void work();

    std::vector<std::thread> helpers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(std::size_t)>* task_ = nullptr;
    std::size_t count_ = 0, next_ = 0, busy_ = 0;
    unsigned long round_ = 0;
    bool outOfMemory_ = false, quit_ = false;
};

}  // namespace kb
