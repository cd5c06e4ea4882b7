/*
 * Hands one optimiser run to the worker pool and carries its results back to the main thread. The
 * request is copied into a job that translates it for the optimiser, runs it and leaves the answer
 * in g_answer under the mutex. Progress and the stop request cross threads as atomics, and g_done
 * says when the answer may be taken. This state is shared by successive searches, so a new one
 * must wait for g_done.
 */
#include "control/screen_search.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>

#include "control/exact_cells.h"
#include "control/workers.h"
#include "optimise/objective.h"
#include "optimise/run.h"
#include "platform/platform.h"
#include "platform/memory.h"
#include "platform/threadpool.h"
#include "sim/random.h"

namespace kb {

namespace {

std::atomic<bool> g_stop{false};
std::atomic<bool> g_done{false};
std::atomic<std::int64_t> g_evaluations{0};
std::atomic<double> g_best{std::numeric_limits<double>::quiet_NaN()};
std::mutex g_mutex;
ScreenSearchAnswer g_answer;

SpaceRequest spaceOf(const ScreenSearchRequest& r) {
    SpaceRequest s;
    s.mode = r.vary == ScreenVary::Players ? VaryMode::Players : r.vary == ScreenVary::Rows ? VaryMode::Rows : VaryMode::Vms;
    s.balanced = r.balanced;
    if (r.belowDice) {
        // A die of 6 caps the row at 5; a die of 0 would give -1 and is held at 0.
        s.high[0] = std::max(0, r.params.goalkeeperDie - 1);
        s.high[1] = std::max(0, r.params.sweeperDie - 1);
    }
    return s;
}

ScreenSearchEnd endOf(OptimiseEnd end) {
    switch (end) {
        case OptimiseEnd::Completed: return ScreenSearchEnd::Completed;
        case OptimiseEnd::Budget: return ScreenSearchEnd::Budget;
        case OptimiseEnd::Stopped: return ScreenSearchEnd::Escape;
        case OptimiseEnd::PairingOverBudget: return ScreenSearchEnd::PairingOverBudget;
    }
    return ScreenSearchEnd::Completed;
}

ScreenSearchAnswer search(const ScreenSearchRequest& r, platform::ThreadPool* pool) {
    Opposition opp = makeOpposition(r.opponents, r.params, r.matrix, r.asTeam2);
    opp.rule = {true, kExactCellBudget, 100000, kDefaultSeed};  // over the budget: simulated
    OptimiseRequest request;
    request.space = spaceOf(r);
    request.pool = pool;
    request.jobs = pool != nullptr ? pool->helpers() : 1;
    OptimiseHooks hooks;
    request.cancel = &g_stop;  // ESC also ends the batch in flight
    hooks.stop = [] { return g_stop.load(); };
    hooks.progress = [](std::int64_t evaluations, double best) {
        g_evaluations.store(evaluations);
        g_best.store(best);
        platform::wakeKeyWait();
    };
    const OptimiseFindings f = RunOptimiser(r.base, opp, request, hooks);
    // Running out of memory answers like an empty search: found is false and end stays Completed.
    if (f.outOfMemory) return ScreenSearchAnswer{};
    ScreenSearchAnswer a;
    // Row 0 holds the given lineup and row 1 the best one found, so a single row means no find.
    a.found = f.rows.size() > 1;
    if (!f.rows.empty()) a.before = f.rows[0].objective;
    if (a.found) {
        a.best = f.rows[1].lineup;
        a.after = f.rows[1].objective;
    }
    a.certified = f.certified;
    a.end = endOf(f.end);
    a.evaluations = f.evaluations;
    a.seconds = f.seconds;
    return a;
}

void finish(ScreenSearchAnswer a) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_answer = std::move(a);
    }
    // Set only after the answer is stored, and before the wake, so that a woken main thread sees
    // both.
    g_done.store(true);
    platform::wakeKeyWait();
}

}  // namespace

void StartScreenSearch(const ScreenSearchRequest& request) {
    // Reset before the job is posted; later, this could wipe out what the job already reported.
    g_stop.store(false);
    g_done.store(false);
    g_evaluations.store(0);
    g_best.store(std::numeric_limits<double>::quiet_NaN());
    platform::ThreadPool* pool = ScreenWorkers();
    auto job = std::make_shared<ScreenSearchRequest>(request);
    const auto run = [job, pool] {
        ScreenSearchAnswer a;
        // A failed run still reaches finish, otherwise g_done would never be set.
        if (!platform::completedInMemory([&] { a = search(*job, pool); })) a = ScreenSearchAnswer{};
        finish(std::move(a));
    };
    if (pool == nullptr || !pool->post(run)) run();
}

void StopScreenSearch() { g_stop.store(true); }

bool ScreenSearchDone() { return g_done.load(); }

std::int64_t ScreenSearchEvaluations() { return g_evaluations.load(); }

double ScreenSearchBest() { return g_best.load(); }

// Before g_done is set this returns the previous search's answer, or an empty one.
ScreenSearchAnswer TakeScreenSearchAnswer() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_answer;
}

}  // namespace kb
