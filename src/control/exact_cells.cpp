#include "control/exact_cells.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "control/workers.h"
#include "exact/exact.h"
#include "platform/cpus.h"
#include "platform/platform.h"
#include "platform/threadpool.h"
#include "sim/sim.h"

namespace kb {

namespace {

// A worker's answer for one cell.
struct Posted {
    int i = 0;
    int j = 0;
    std::uint32_t generation = 0;
    std::optional<ExactFigures> figures;
};

// The main thread's record of a cell: the generation of its last job and
// that job's cancel flag while it is in flight.
struct Cell {
    std::uint32_t generation = 0;
    std::shared_ptr<std::atomic<bool>> cancel;
};

bool g_on = false;
int g_atOnce = 0;  // 0: the default
Cell g_cells[5][3];
CellComputation g_computation;

// Shared with the workers.
std::mutex g_mutex;
std::condition_variable g_answered;
std::vector<Posted> g_posted;
int g_outstanding = 0;  // jobs queued whose answer is not posted yet

Cell& cell(int i, int j) { return g_cells[i - 1][j - 1]; }

void cancel(Cell& c) {
    if (!c.cancel) return;
    c.cancel->store(true);
    c.cancel.reset();
    ++c.generation;  // whatever it still posts is stale
}

std::optional<ExactFigures> compute(const CellJob& job, const std::atomic<bool>& cancelled) {
    if (g_computation) return g_computation(job, cancelled);
    return ExactCellFigures(job.team1, job.team2, job.params, job.matrix, kExactCellBudget, cancelled);
}

void answer(Posted p) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_posted.push_back(std::move(p));
        --g_outstanding;
    }
    g_answered.notify_all();
    platform::wakeKeyWait();
}

// The worker's task: compute unless cancelled already, then post.
void work(const CellJob& job, const std::atomic<bool>& cancelled) {
    Posted p{job.i, job.j, job.generation, std::nullopt};
    if (!cancelled.load()) {
        try {
            p.figures = compute(job, cancelled);
        } catch (const std::bad_alloc&) {
            p.figures.reset();  // simulated instead
        }
    }
    answer(std::move(p));
}

void queue(int i, int j) {
    Cell& c = cell(i, j);
    cancel(c);
    c.cancel = std::make_shared<std::atomic<bool>>(false);
    auto job = std::make_shared<CellJob>(CellJob{i, j, ++c.generation, team1(i), team2(j), simParameters,
                                                 disciplineMatrix});
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        ++g_outstanding;
    }
    std::shared_ptr<std::atomic<bool>> flag = c.cancel;
    platform::ThreadPool* pool = ScreenWorkers();
    if (pool == nullptr || !pool->post([job, flag] { work(*job, *flag); })) work(*job, *flag);
}

// The answers that arrived, and how many jobs are still queued or running
// (cancelled ones included: they hold a worker until they notice).
std::vector<Posted> takePosted(int& outstanding) {
    std::vector<Posted> out;
    std::lock_guard<std::mutex> lock(g_mutex);
    out.swap(g_posted);
    outstanding = g_outstanding;
    return out;
}

// A result of the cell's current generation replaces its simulated
// figures; a pairing over its budget goes on being simulated.
bool accept(const Posted& p) {
    Cell& c = cell(p.i, p.j);
    PairingStats& s = stats(p.i, p.j);
    if (p.generation != c.generation || s.method != PairingMethod::Computing) return false;
    c.cancel.reset();
    if (!p.figures) {
        s.method = PairingMethod::Simulated;
        return false;
    }
    s = PairingStats{};
    s.method = PairingMethod::Exact;
    s.exact = *p.figures;
    return true;
}

}  // namespace

void UseExactCells(bool on) {
    if (!on) {
        for (auto& row : g_cells)
            for (Cell& c : row) cancel(c);
    }
    g_on = on;
}

void StartExactCells(int workers) {
    StartScreenWorkers(workers);
    UseExactCells(true);
}

void StopExactCells() {
    UseExactCells(false);
    StopScreenWorkers();  // queued jobs dropped, running ones cancelled: joined at once
    std::lock_guard<std::mutex> lock(g_mutex);
    g_posted.clear();
    g_outstanding = 0;
}

bool ExactCellsOn() { return g_on; }

bool ServeExactCells(const std::function<void(int i, int j)>& shown) {
    if (!g_on) return false;
    bool any = false;
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 3; ++j) {
            Cell& c = cell(i, j);
            if (c.cancel && stats(i, j).method != PairingMethod::Computing) cancel(c);  // reset since it was queued
        }
    int outstanding = 0;
    for (const Posted& p : takePosted(outstanding)) {
        if (accept(p)) shown(p.i, p.j);
        any = true;
    }
    const int atOnce = ExactCellsAtOnce();
    for (int i = 1; i <= 5 && outstanding < atOnce; ++i)
        for (int j = 1; j <= 3 && outstanding < atOnce; ++j) {
            PairingStats& s = stats(i, j);
            if (s.method != PairingMethod::Undecided || !team1(i).active() || !team2(j).active()) continue;
            queue(i, j);
            s.method = PairingMethod::Computing;
            ++outstanding;
            any = true;
        }
    return any;
}

void LimitExactCellsAtOnce(int cells) { g_atOnce = cells < 0 ? 0 : cells; }

int ExactCellsAtOnce() {
    if (g_atOnce > 0) return g_atOnce;
    static const int quarter = platform::usableCpuCount() / 4;  // asked once: every step asks
    return quarter < 1 ? 1 : quarter;
}

bool AwaitExactCells(double seconds) {
    std::unique_lock<std::mutex> lock(g_mutex);
    return g_answered.wait_for(lock, std::chrono::duration<double>(seconds), [] { return g_outstanding == 0; });
}

void SetCellComputation(CellComputation computation) { g_computation = std::move(computation); }

std::optional<ExactFigures> ExactCellFigures(const Lineup& team1, const Lineup& team2, const SimParameters& params,
                                             const DisciplineMatrix& matrix, double budget,
                                             const std::atomic<bool>& cancelled) {
    Lineup one = team1;
    Lineup two = team2;
    buildDrawTable(one, params.obfRule);
    buildDrawTable(two, params.obfRule);
    ExactRequest request;
    request.budget = budget;
    request.cancel = &cancelled;
    const ExactRun run = computeExact(one, two, params, matrix, request);
    if (!run.completed()) return std::nullopt;
    const ExactResult& r = run.outcome;
    return r;
}

}  // namespace kb
