// The screen program's worker threads: one pool for the exact cells and
// the o key's search, so that the main thread keeps the key loop, the
// scheduler and every screen write to itself. Main thread only.
#pragma once

namespace kb {

namespace platform {
class ThreadPool;
}

// Starts `workers` threads (at least one), below the main thread's
// priority; the ones running before are joined first.
void StartScreenWorkers(int workers);
// Joins the workers once their running tasks have ended; queued tasks not
// begun are dropped. Nothing happens when none were started.
void StopScreenWorkers();
// The pool, or null when none was started.
platform::ThreadPool* ScreenWorkers();
// The workers started (0 when none).
int ScreenWorkerCount();

}  // namespace kb
