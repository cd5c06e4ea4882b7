#include "control/workers.h"

#include <memory>

#include "platform/threadpool.h"

namespace kb {

namespace {
std::unique_ptr<platform::ThreadPool> g_pool;
}

void StartScreenWorkers(int workers) {
    StopScreenWorkers();
    // The pool's calling thread is the main thread, which only posts: the
    // workers are its helpers, below its priority, so that the key loop
    // gets a core when it wants one.
    g_pool = std::make_unique<platform::ThreadPool>((workers < 1 ? 1 : workers) + 1, true);
}

void StopScreenWorkers() { g_pool.reset(); }

platform::ThreadPool* ScreenWorkers() { return g_pool.get(); }

int ScreenWorkerCount() { return g_pool ? g_pool->helpers() : 0; }

}  // namespace kb
