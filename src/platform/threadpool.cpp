#include "platform/threadpool.h"

#include <new>
#include <system_error>

#include "platform/memory.h"
#include "platform/signals.h"

namespace kb::platform {

std::vector<std::thread> startHelperThreads(int count, const std::function<void()>& body) {
    std::vector<std::thread> threads;
    const HeldSignals held = holdTerminatingSignals();
    for (int k = 0; k < count; ++k) {
        try {
            threads.emplace_back(body);
        } catch (const std::system_error&) {
            break;  // the threads started so far share the work
        } catch (const std::bad_alloc&) {
            break;
        }
    }
    releaseSignals(held);
    return threads;
}

// Started once every other member is in place: the helpers use them at once.
ThreadPool::ThreadPool(int threads) { helpers_ = startHelperThreads(threads - 1, [this] { serve(); }); }

ThreadPool::~ThreadPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : helpers_) t.join();
}

// Takes tasks of the current round until none is left.
void ThreadPool::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (next_ < count_) {
        const std::size_t i = next_++;
        ++busy_;
        lock.unlock();
        const bool completed = completedInMemory([&] { (*task_)(i); });
        lock.lock();
        if (!completed) outOfMemory_ = true;
        --busy_;
    }
    if (busy_ == 0) done_.notify_all();
}

void ThreadPool::serve() {
    unsigned long seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return quit_ || round_ != seen; });
            if (quit_) return;
            seen = round_;
        }
        work();
    }
}

void ThreadPool::startRound(std::size_t count, const std::function<void(std::size_t)>& task, bool wake) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        task_ = &task;
        count_ = count;
        next_ = 0;
        outOfMemory_ = false;
        ++round_;
    }
    if (wake && !helpers_.empty()) wake_.notify_all();
}

bool ThreadPool::endRound() {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return next_ >= count_ && busy_ == 0; });
    task_ = nullptr;
    return !outOfMemory_;
}

bool ThreadPool::run(std::size_t count, const std::function<void(std::size_t)>& task) {
    startRound(count, task, count > 1);  // one task the calling thread takes itself
    work();
    return endRound();
}

bool ThreadPool::runBeside(std::size_t count, const std::function<void(std::size_t)>& task,
                           const std::function<void()>& onCaller) {
    startRound(helpers_.empty() ? 0 : count, task, count > 0);
    const bool completed = completedInMemory(onCaller);
    return endRound() && completed;
}

bool runOnThreads(long long threads, const std::function<void(bool callingThread)>& work) {
    ThreadPool pool(static_cast<int>(threads < 1 ? 1 : threads));
    return pool.runBeside(static_cast<std::size_t>(pool.helpers()), [&](std::size_t) { work(false); },
                          [&] { work(true); });
}

}  // namespace kb::platform
