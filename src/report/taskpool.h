// Threads kept for the length of a run that serve many small rounds of
// tasks: the optimiser hands out a few pairings at a time, too few and too
// short to start threads for each round.
//
// The same helpers also take queued tasks (post): long-lived work of a
// program whose own thread must stay free, as the screen's key loop. A
// helper takes a queued task only while no round has tasks left, so a
// round waits at most for the queued tasks running when it began.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kb {

class TaskPool {
public:
    // threads - 1 helpers (the calling thread is the other), started with
    // the terminating signals and those of job control and window changes
    // held, so that their handlers run on the threads that started the
    // pool; fewer when the system gives no more. The destructor drops the
    // queued tasks not begun and joins the helpers once the running ones
    // have ended.
    explicit TaskPool(int threads);
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    // Runs task(0..count-1), each once, on the helpers and the calling
    // thread, and returns when all are done. Running out of memory in a
    // task comes back as std::bad_alloc here.
    // Rounds from several threads (a queued task may run one) take turns.
    void run(std::size_t count, const std::function<void(std::size_t)>& task);

    // Queues task to run once on a helper, in the order posted, and
    // returns at once; false when the pool has no helpers (then nothing is
    // queued). Running out of memory in a queued task ends that task
    // alone: it must post its own answer.
    bool post(std::function<void()> task);
    // The helpers (0 when the system gave none).
    int helpers() const { return static_cast<int>(helpers_.size()); }
    // Waits until no queued task is waiting or running.
    void waitQueued();

private:
    void serve();
    void work();
    bool roundOpen() const { return next_ < count_; }

    std::vector<std::thread> helpers_;
    std::mutex mutex_, rounds_;
    std::condition_variable wake_, done_, queueIdle_;
    const std::function<void(std::size_t)>* task_ = nullptr;
    std::size_t count_ = 0, next_ = 0, busy_ = 0;
    unsigned long round_ = 0;
    bool outOfMemory_ = false, quit_ = false;
    std::deque<std::function<void()>> queue_;
    std::size_t queuedRunning_ = 0;
};

}  // namespace kb
