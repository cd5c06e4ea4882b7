// The pool of threads and the one-round threads: every task of a round
// runs once, round after round, with any number of threads; a task that
// runs out of memory fails its round on the calling thread (not
// std::terminate) and leaves the pool usable; helpers run with the
// terminating signals held, so that a signal's handler runs on the calling
// thread.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "platform/threadpool.h"

namespace kb::platform {
namespace {

TEST(ThreadPool, RunsEveryTaskOfEachRoundOnce) {
    for (int threads : {1, 2, 7}) {
        ThreadPool pool(threads);
        for (std::size_t count : {0u, 1u, 2u, 6u, 500u}) {
            std::vector<std::atomic<int>> runs(count);
            for (int round = 0; round < 3; ++round) EXPECT_TRUE(pool.run(count, [&](std::size_t i) { ++runs[i]; }));
            for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 3) << threads << " threads, task " << i;
        }
    }
}

TEST(ThreadPool, RunningOutOfMemoryInATaskFailsItsRoundOnly) {
    ThreadPool pool(4);
    EXPECT_FALSE(pool.run(40, [](std::size_t i) {
        if (i == 17) throw std::bad_alloc();
    }));
    std::atomic<int> done{0};
    EXPECT_TRUE(pool.run(40, [&](std::size_t) { ++done; }));
    EXPECT_EQ(done.load(), 40);
}

// The calling thread runs its own part while the helpers take the tasks,
// and the helpers never run on the calling thread.
TEST(ThreadPool, RunBesideKeepsTheCallingThreadToItself) {
    ThreadPool pool(4);
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> done{0}, onCaller{0};
    bool callerRan = false;
    EXPECT_TRUE(pool.runBeside(
        12,
        [&](std::size_t) {
            ++done;
            if (std::this_thread::get_id() == caller) ++onCaller;
        },
        [&] { callerRan = true; }));
    EXPECT_TRUE(callerRan);
    EXPECT_EQ(done.load(), pool.helpers() > 0 ? 12 : 0);
    EXPECT_EQ(onCaller.load(), 0);
}

TEST(ThreadPool, RunOnThreadsReportsRunningOutOfMemoryOnAnyThread) {
    for (const bool onCaller : {false, true}) {
        std::atomic<int> ended{0};
        std::atomic<int> helpersHolding{0};
        EXPECT_FALSE(runOnThreads(4, [&](bool callingThread) {
            sigset_t mask;
            pthread_sigmask(SIG_BLOCK, nullptr, &mask);
            if (!callingThread && sigismember(&mask, SIGINT) == 1) ++helpersHolding;
            ++ended;
            if (callingThread == onCaller) throw std::bad_alloc();
        }));
        EXPECT_EQ(ended.load(), 4);
        EXPECT_EQ(helpersHolding.load(), 3);
    }
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    EXPECT_EQ(sigismember(&mask, SIGINT), 0);  // the caller's own mask is back
    std::atomic<int> ran{0};
    EXPECT_TRUE(runOnThreads(3, [&](bool) { ++ran; }));
    EXPECT_EQ(ran.load(), 3);
}

// Queued tasks run on the helpers, never on the posting thread; a round
// started while a helper is busy with a long queued task is served by the
// other helpers and the calling thread; the destructor waits for the
// running task and drops the queued ones not begun.
TEST(ThreadPool, QueuedTasksRunOnHelpersBesideRounds) {
    EXPECT_FALSE(ThreadPool(1).post([] {})) << "no helper, nothing queued";
    auto pool = std::make_unique<ThreadPool>(3);
    ASSERT_EQ(pool->helpers(), 2);
    const std::thread::id caller = std::this_thread::get_id();
    std::mutex m;
    std::condition_variable cv;
    bool release = false, began = false;
    std::atomic<int> ran{0}, onCaller{0};
    ASSERT_TRUE(pool->post([&] {
        std::unique_lock<std::mutex> lock(m);
        began = true;
        cv.notify_all();
        cv.wait(lock, [&] { return release; });
        ++ran;
    }));
    {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return began; });
    }
    std::atomic<int> done{0};
    EXPECT_TRUE(pool->run(50, [&](std::size_t) { ++done; }));
    EXPECT_EQ(done.load(), 50);
    for (int k = 0; k < 20; ++k)
        ASSERT_TRUE(pool->post([&] {
            if (std::this_thread::get_id() == caller) ++onCaller;
            ++ran;
        }));
    for (int k = 0; k < 500 && ran.load() < 20; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(ran.load(), 20) << "the other helper took the queue";
    ASSERT_TRUE(pool->post([&] { ++ran; }));  // may or may not begin before the end
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::lock_guard<std::mutex> lock(m);
        release = true;
        cv.notify_all();
    });
    pool.reset();
    releaser.join();
    EXPECT_GE(ran.load(), 21);
    EXPECT_EQ(onCaller.load(), 0);
}

#ifdef __linux__
// Background helpers run below the calling thread's priority, the helpers
// of a plain pool at it; the caller keeps its own.
TEST(ThreadPool, BackgroundHelpersRunBelowTheCaller) {
    const int caller = getpriority(PRIO_PROCESS, 0);
    if (caller >= 19) GTEST_SKIP() << "started at the lowest priority: nothing below it";
    for (const bool background : {true, false}) {
        std::atomic<int> seen{-100};
        ThreadPool pool(2, background);
        ASSERT_TRUE(pool.post([&] { seen = getpriority(PRIO_PROCESS, 0); }));
        for (int k = 0; k < 2000 && seen.load() == -100; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (background) {
            EXPECT_GT(seen.load(), caller);
        } else {
            EXPECT_EQ(seen.load(), caller);
        }
    }
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), caller);
}
#endif

}  // namespace
}  // namespace kb::platform
