// The optimiser's pool of threads: every task of a round runs once, round
// after round, with any number of threads; a task that runs out of memory
// fails its round on the calling thread and leaves the pool usable.
#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <vector>

#include "report/taskpool.h"

namespace kb {
namespace {

TEST(TaskPool, RunsEveryTaskOfEachRoundOnce) {
    for (int threads : {1, 2, 7}) {
        TaskPool pool(threads);
        for (std::size_t count : {0u, 1u, 2u, 6u, 500u}) {
            std::vector<std::atomic<int>> runs(count);
            for (int round = 0; round < 3; ++round) pool.run(count, [&](std::size_t i) { ++runs[i]; });
            for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 3) << threads << " threads, task " << i;
        }
    }
}

TEST(TaskPool, RunningOutOfMemoryInATaskReachesTheCaller) {
    TaskPool pool(4);
    EXPECT_THROW(pool.run(40, [](std::size_t i) {
        if (i == 17) throw std::bad_alloc();
    }),
                 std::bad_alloc);
    std::atomic<int> done{0};
    pool.run(40, [&](std::size_t) { ++done; });
    EXPECT_EQ(done.load(), 40);
}

}  // namespace
}  // namespace kb
