#include "platform/threadpool.h"

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <new>
#include <system_error>

#include "platform/memory.h"
#include "platform/signals.h"

namespace kb::platform {

namespace {
constexpr int kBackgroundNice = 10;
}

std::vector<std::thread> startHelperThreads(int count, const std::function<void()>& body) {
    std::vector<std::thread> threads;
    const HeldSignals held = holdTerminatingSignals();
    sigset_t terminal;
    sigemptyset(&terminal);
    for (int sig : {SIGTSTP, SIGCONT, SIGWINCH}) sigaddset(&terminal, sig);
    pthread_sigmask(SIG_BLOCK, &terminal, nullptr);  // undone by releaseSignals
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
ThreadPool::ThreadPool(int threads, bool background) : background_(background) {
    helpers_ = startHelperThreads(threads - 1, [this] { serve(); });
}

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

// A round's tasks first, then the queue.
void ThreadPool::serve() {
#ifdef __linux__
    // A thread's own nice value (Linux keeps one per thread).
    // Relative to the caller's own, so that a program started with nice
    // keeps its helpers below it; 19 is the lowest there is.
    if (background_) {
        errno = 0;
        const int own = getpriority(PRIO_PROCESS, 0);
        if (errno == 0) (void)setpriority(PRIO_PROCESS, 0, std::min(19, own + kBackgroundNice));
    }
#endif
    unsigned long seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return quit_ || round_ != seen || next_ < count_ || !queue_.empty(); });
        if (quit_) return;
        if (round_ != seen || next_ < count_) {
            seen = round_;
            lock.unlock();
            work();
            lock.lock();
        } else {
            runQueued(lock);
        }
    }
}

void ThreadPool::runQueued(std::unique_lock<std::mutex>& lock) {
    std::function<void()> task = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    (void)completedInMemory(task);
    task = nullptr;  // what it holds goes on this thread, unlocked
    lock.lock();
}

bool ThreadPool::post(std::function<void()> task) {
    if (helpers_.empty()) return false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
    return true;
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
    const std::lock_guard<std::mutex> turn(turns_);
    startRound(count, task, count > 1);  // one task the calling thread takes itself
    work();
    return endRound();
}

bool ThreadPool::runBeside(std::size_t count, const std::function<void(std::size_t)>& task,
                           const std::function<void()>& onCaller) {
    const std::lock_guard<std::mutex> turn(turns_);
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
