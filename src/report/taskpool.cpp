/*
 * Keeps helper threads for two kinds of work: rounds of numbered tasks, which run() shares between
 * the caller and the helpers, and single tasks from post(), which only helpers take. One mutex
 * guards the counters and the queue, and is released while a task runs.
 */
#include "report/taskpool.h"

#include <csignal>
#include <new>
#include <system_error>

#include "platform/memory.h"
#include "platform/signals.h"

namespace kb {

// A new thread inherits its creator's signal mask, so the signals are blocked before the first
// helper starts.
TaskPool::TaskPool(int threads) {
    const platform::HeldSignals held = platform::holdTerminatingSignals();
    // Ctrl-Z, fg and a window change are the terminal's: their handlers
    // must not run on a helper either.
    sigset_t more;
    sigemptyset(&more);
    for (int sig : {SIGTSTP, SIGCONT, SIGWINCH}) sigaddset(&more, sig);
    pthread_sigmask(SIG_BLOCK, &more, nullptr);
    // The caller counts as one thread: 4 makes 3 helpers.
    for (int k = 1; k < threads; ++k) {
        try {
            helpers_.emplace_back([this] { serve(); });
        } catch (const std::system_error&) {
            break;  // the threads started so far share the work
        } catch (const std::bad_alloc&) {
            break;
        }
    }
    platform::releaseSignals(held);
}

TaskPool::~TaskPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // serve() looks at quit_ before the queue, so tasks not yet started are dropped; call
        // waitQueued() first if they matter.
        quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : helpers_) t.join();
}

bool TaskPool::post(std::function<void()> task) {
    // Without helpers nothing is queued, and the caller has to deal with the task.
    if (helpers_.empty()) return false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
    return true;
}

// Not to be called from a queued task, which would wait for itself.
void TaskPool::waitQueued() {
    std::unique_lock<std::mutex> lock(mutex_);
    queueIdle_.wait(lock, [&] { return queue_.empty() && queuedRunning_ == 0; });
}

// Takes tasks of the current round until none is left.
void TaskPool::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (next_ < count_) {
        // Taken and counted in busy_ under one lock, so next_ >= count_ with busy_ == 0 means that
        // every task has ended.
        const std::size_t i = next_++;
        ++busy_;
        lock.unlock();
        const bool completed = platform::completedInMemory([&] { (*task_)(i); });
        lock.lock();
        if (!completed) outOfMemory_ = true;
        --busy_;
    }
    if (busy_ == 0) done_.notify_all();
}

// A round's tasks first, then the queue.
void TaskPool::serve() {
    unsigned long seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return quit_ || round_ != seen || !queue_.empty(); });
        if (quit_) return;
        if (round_ != seen || roundOpen()) {
            // A helper arriving late finds no number left, and work() returns without touching
            // task_.
            seen = round_;
            lock.unlock();
            work();
            lock.lock();
            continue;
        }
        std::function<void()> task = std::move(queue_.front());
        queue_.pop_front();
        // Counted before unlocking, so waitQueued() can't miss a task between queue and run.
        ++queuedRunning_;
        lock.unlock();
        (void)platform::completedInMemory(task);
        task = nullptr;  // what it holds goes before the queue counts it done
        lock.lock();
        --queuedRunning_;
        if (queue_.empty() && queuedRunning_ == 0) queueIdle_.notify_all();
    }
}

// Callers take turns; a task must not call run() on its own pool.
void TaskPool::run(std::size_t count, const std::function<void(std::size_t)>& task) {
    const std::lock_guard<std::mutex> turn(rounds_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        task_ = &task;
        count_ = count;
        next_ = 0;
        outOfMemory_ = false;
        ++round_;
    }
    if (!helpers_.empty() && count > 1) wake_.notify_all();
    work();
    std::unique_lock<std::mutex> lock(mutex_);
    // Helpers may still be using the caller's `task`, so returning has to wait.
    done_.wait(lock, [&] { return next_ >= count_ && busy_ == 0; });
    task_ = nullptr;
    if (outOfMemory_) throw std::bad_alloc();
}

}  // namespace kb
