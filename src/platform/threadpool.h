// Threads for computing: a pool kept for the length of a run that serves
// many rounds of tasks (the optimiser hands out a few pairings at a time,
// too few and too short to start threads for each round), and one round of
// work on a number of threads started for it (the report's simulation and
// exact pairings). Helpers start with the terminating signals held, so that
// a signal's handler runs on the calling thread, the one that writes the
// progress; where the system gives fewer threads, those started share the
// work. Running out of memory on any thread comes back as false from the
// round, on the calling thread, once every thread of the round is done.
//
// The pool's helpers also take queued tasks (post): long-lived work of a
// program whose own thread must stay free, as the screen's key loop. A
// helper takes a queued task only while no round has tasks left, so that
// a round waits at most for the queued tasks running when it began.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kb::platform {

// Starts up to `count` threads running body(), with the terminating
// signals held and those of job control and window changes blocked (their
// handlers belong to the terminal's thread); stops at the first the system
// refuses.
std::vector<std::thread> startHelperThreads(int count, const std::function<void()>& body);

class ThreadPool {
public:
    // threads - 1 helpers (the calling thread is the other). The destructor
    // drops the queued tasks not begun and joins the helpers once the
    // running ones have ended. Background helpers run at a lower priority
    // than the calling thread (where the system lets one thread's priority
    // be lowered alone), so that they cannot keep it waiting for a core.
    explicit ThreadPool(int threads, bool background = false);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // The helpers the system gave.
    int helpers() const { return static_cast<int>(helpers_.size()); }

    // Runs task(0..count-1), each once, on the helpers and the calling
    // thread, and returns when all are done; false when a task ran out of
    // memory.
    [[nodiscard]] bool run(std::size_t count, const std::function<void(std::size_t)>& task);
    // Runs task(0..count-1) on the helpers alone while the calling thread
    // runs onCaller(); returns when both are done. With no helper at all,
    // onCaller() is all that runs: it must then do the tasks' work itself.
    [[nodiscard]] bool runBeside(std::size_t count, const std::function<void(std::size_t)>& task,
                                 const std::function<void()>& onCaller);
    // Rounds started from several threads (a queued task may run one) take
    // turns.

    // Queues task to run once on a helper, in the order posted, and returns
    // at once; false when the pool has no helper (nothing is queued then).
    // A queued task that runs out of memory ends alone: it must post its
    // own answer.
    bool post(std::function<void()> task);

private:
    void serve();
    void work();
    void startRound(std::size_t count, const std::function<void(std::size_t)>& task, bool wake);
    bool endRound();
    void runQueued(std::unique_lock<std::mutex>& lock);

    bool background_ = false;
    std::vector<std::thread> helpers_;
    std::mutex mutex_, turns_;
    std::deque<std::function<void()>> queue_;
    std::condition_variable wake_, done_;
    const std::function<void(std::size_t)>* task_ = nullptr;
    std::size_t count_ = 0, next_ = 0, busy_ = 0;
    unsigned long round_ = 0;
    bool outOfMemory_ = false, quit_ = false;
};

// Runs work(false) on threads - 1 helpers and work(true) on the calling
// thread, and returns when all are done; false when one ran out of memory.
[[nodiscard]] bool runOnThreads(long long threads, const std::function<void(bool callingThread)>& work);

}  // namespace kb::platform
