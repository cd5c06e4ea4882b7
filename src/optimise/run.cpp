#include "optimise/run.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <new>

#include "exact/exact.h"
#include "platform/threadpool.h"

namespace kb {

namespace {

// What the evaluations have seen: their count, their metered work, whether
// any pairing was simulated, and whether one was over its exact budget.
struct EvaluationLog {
    std::int64_t count = 0;
    double units = 0;
    bool simulated = false;
    bool overBudget = false;
    double best = std::numeric_limits<double>::quiet_NaN();

    void note(const std::vector<Outcome>& outcomes) {
        for (const Outcome& x : outcomes) {
            units += x.units;
            simulated = simulated || !x.exact;
            overBudget = overBudget || x.overBudget;
        }
    }
};

// The outcomes of each lineup of a batch against each opponent, in the
// batch's order: the lineups prepared, then every pairing of the batch
// spread over the threads. Running out of memory on a thread is answered
// by the caller, on this thread.
std::vector<std::vector<Outcome>> outcomesOf(const std::vector<Lineup>& batch, const Opposition& opp,
                                             platform::ThreadPool& pool) {
    std::vector<PreparedCandidate> prepared(batch.size());
    if (!pool.run(batch.size(), [&](std::size_t i) { prepared[i] = prepareCandidate(batch[i], opp); }))
        throw std::bad_alloc();
    const std::size_t opponents = opp.opponents.size();
    std::vector<std::vector<Outcome>> out(batch.size(), std::vector<Outcome>(opponents));
    if (!pool.run(batch.size() * opponents, [&](std::size_t t) {
            out[t / opponents][t % opponents] = evaluateOutcome(prepared[t / opponents], t % opponents, opp);
        }))
        throw std::bad_alloc();
    return out;
}

// A lineup with a pairing the exact computation could not finish has no
// value under --method exact: the search stops before the next batch.
BatchObjective batchObjective(const SearchSpace& space, const Opposition& opp, const OptimiseRequest& r,
                              platform::ThreadPool& pool, EvaluationLog& log, const OptimiseHooks& hooks) {
    return [&space, &opp, &r, &pool, &log, &hooks](const std::vector<Lineup>& batch, std::vector<double>& values) {
        const std::vector<std::vector<Outcome>> outcomes = outcomesOf(batch, opp, pool);
        for (std::size_t i = 0; i < batch.size(); ++i) {
            log.note(outcomes[i]);
            bool unfinished = false;
            for (const Outcome& x : outcomes[i]) unfinished = unfinished || (x.overBudget && !opp.rule.simulateOverBudget);
            values[i] = unfinished ? -std::numeric_limits<double>::infinity()
                                   : objectiveValue(r.objective, outcomes[i], r.points);
            if (!unfinished && withinSpace(space, batch[i]) && !(values[i] <= log.best)) log.best = values[i];
        }
        log.count += static_cast<std::int64_t>(batch.size());
        if (hooks.progress) hooks.progress(log.count, log.best);
    };
}

// The output's rows of the lineups, their pairings spread over the threads.
std::vector<OptimiseRow> rowsOf(const std::vector<Lineup>& lineups, const Opposition& opp, const OptimiseRequest& r,
                                platform::ThreadPool& pool, EvaluationLog& log) {
    const std::vector<std::vector<Outcome>> outcomes = outcomesOf(lineups, opp, pool);
    std::vector<OptimiseRow> rows;
    for (std::size_t i = 0; i < lineups.size(); ++i) {
        rows.push_back({lineups[i], objectiveValue(r.objective, outcomes[i], r.points), outcomes[i]});
        log.note(outcomes[i]);
    }
    return rows;
}

OptimiseEnd endOf(const SearchResult& found, bool pairingOver) {
    if (pairingOver) return OptimiseEnd::PairingOverBudget;
    if (found.stopped == StopReason::Budget) return OptimiseEnd::Budget;
    return found.stopped == StopReason::Stopped ? OptimiseEnd::Stopped : OptimiseEnd::Completed;
}

}  // namespace

bool boundsHold(ObjectiveKind objective, const PointsRule& p) {
    return objective == ObjectiveKind::Win || (p.win >= p.draw && p.draw >= p.loss);
}

OptimiseFindings RunOptimiser(const Lineup& base, const Opposition& opp, const OptimiseRequest& r,
                              const OptimiseHooks& hooks) {
    const auto start = std::chrono::steady_clock::now();
    OptimiseFindings out;
    const SearchSpace space = makeSearchSpace(base, r.space);
    out.feasible = countCandidates(space, &out.feasibleExact);
    if (out.feasible == 0) return out;
    EvaluationLog log;
    platform::ThreadPool own(r.pool != nullptr ? 1 : r.jobs);
    platform::ThreadPool& pool = r.pool != nullptr ? *r.pool : own;
    out.rows = rowsOf({base}, opp, r, pool, log);
    // Under --method exact a pairing that does not finish ends the search.
    const bool exactOnly = !opp.rule.simulateOverBudget;
    SearchSettings s;
    s.top = r.top;
    s.method = r.method;
    s.budget = r.searchBudget * kExactUnitsPerSecond;
    s.work = [&log] { return log.units; };
    s.workPerEvaluation = log.units;  // the given lineup's
    s.boundsHold = boundsHold(r.objective, r.points);
    s.stop = [&] { return (exactOnly && log.overBudget) || (hooks.stop && hooks.stop()); };
    const SearchResult found = runSearch(space, batchObjective(space, opp, r, pool, log, hooks), s);
    const bool pairingOver = exactOnly && log.overBudget;
    std::vector<Lineup> best;
    for (const RankedLineup& b : found.best) best.push_back(b.lineup);
    for (OptimiseRow& row : rowsOf(best, opp, r, pool, log)) out.rows.push_back(std::move(row));
    out.evaluations = found.evaluations;
    out.way = found.way;
    out.exhaustive = found.exhaustive;
    out.end = endOf(found, pairingOver);
    out.simulated = log.simulated;
    out.certified = found.certified && !log.simulated && out.end == OptimiseEnd::Completed;
    out.touches = found.touches;
    out.work = log.units / kExactUnitsPerSecond;
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return out;
}

}  // namespace kb
