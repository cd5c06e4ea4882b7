#include "report/taskpool.h"

#include <new>
#include <system_error>

#include "platform/memory.h"
#include "platform/signals.h"

namespace kb {

TaskPool::TaskPool(int threads) {
    const platform::HeldSignals held = platform::holdTerminatingSignals();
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
        quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : helpers_) t.join();
}

// Takes tasks of the current round until none is left.
void TaskPool::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (next_ < count_) {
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

void TaskPool::serve() {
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

void TaskPool::run(std::size_t count, const std::function<void(std::size_t)>& task) {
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
    done_.wait(lock, [&] { return next_ >= count_ && busy_ == 0; });
    task_ = nullptr;
    if (outOfMemory_) throw std::bad_alloc();
}

}  // namespace kb
