#include "optimise/run.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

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
    bool outOfMemory = false;  // a round of the pool ran out of memory
    bool cancelled = false;    // a pairing of the last batch was cancelled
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
// spread over the threads. None, and log.outOfMemory set, when a thread ran
// out of memory.
std::vector<std::vector<Outcome>> outcomesOf(const std::vector<Lineup>& batch, const Opposition& opp,
                                             platform::ThreadPool& pool, EvaluationLog& log,
                                             const std::atomic<bool>* cancel = nullptr) {
    std::vector<PreparedCandidate> prepared(batch.size());
    if (!pool.run(batch.size(), [&](std::size_t i) { prepared[i] = prepareCandidate(batch[i], opp); })) {
        log.outOfMemory = true;
        return {};
    }
    const std::size_t opponents = opp.opponents.size();
    std::vector<std::vector<Outcome>> out(batch.size(), std::vector<Outcome>(opponents));
    if (!pool.run(batch.size() * opponents, [&](std::size_t t) {
            out[t / opponents][t % opponents] = evaluateOutcome(prepared[t / opponents], t % opponents, opp, cancel);
        })) {
        log.outOfMemory = true;
        return {};
    }
    return out;
}

bool anyCancelled(const std::vector<std::vector<Outcome>>& outcomes) {
    for (const std::vector<Outcome>& row : outcomes)
        for (const Outcome& x : row)
            if (x.cancelled) return true;
    return false;
}

// A lineup with a pairing the exact computation could not finish has no
// value under --method exact: the search stops before the next batch. A
// batch with a cancelled pairing leaves no trace but its work: the search
// drops it and stops.
BatchObjective batchObjective(const SearchSpace& space, const Opposition& opp, const OptimiseRequest& r,
                              platform::ThreadPool& pool, EvaluationLog& log, const OptimiseHooks& hooks) {
    return [&space, &opp, &r, &pool, &log, &hooks](const std::vector<Lineup>& batch, std::vector<double>& values) {
        const std::vector<std::vector<Outcome>> outcomes = outcomesOf(batch, opp, pool, log, r.cancel);
        if (log.outOfMemory) {  // the search stops before the next batch
            std::fill(values.begin(), values.end(), -std::numeric_limits<double>::infinity());
            return;
        }
        if (anyCancelled(outcomes)) {
            log.cancelled = true;
            for (const std::vector<Outcome>& row : outcomes)
                for (const Outcome& x : row) log.units += x.units;
            return;
        }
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

// The output's rows of the lineups, their pairings spread over the threads
// (none when a thread ran out of memory).
std::vector<OptimiseRow> rowsOf(const std::vector<Lineup>& lineups, const Opposition& opp, const OptimiseRequest& r,
                                platform::ThreadPool& pool, EvaluationLog& log) {
    const std::vector<std::vector<Outcome>> outcomes = outcomesOf(lineups, opp, pool, log);
    std::vector<OptimiseRow> rows;
    if (log.outOfMemory) return rows;
    for (std::size_t i = 0; i < lineups.size(); ++i) {
        rows.push_back({lineups[i], objectiveValue(r.objective, outcomes[i], r.points), outcomes[i]});
        log.note(outcomes[i]);
    }
    return rows;
}

OptimiseFindings lostMemory(OptimiseFindings& out) {
    out.rows.clear();
    out.outOfMemory = true;
    return out;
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
    if (log.outOfMemory) return lostMemory(out);
    // Under --method exact a pairing that does not finish ends the search.
    const bool exactOnly = !opp.rule.simulateOverBudget;
    SearchSettings s;
    s.top = r.top;
    s.method = r.method;
    s.budget = r.searchBudget * kExactUnitsPerSecond;
    s.work = [&log] { return log.units; };
    s.workPerEvaluation = log.units;  // the given lineup's
    s.boundsHold = boundsHold(r.objective, r.points);
    s.stop = [&] { return log.outOfMemory || (exactOnly && log.overBudget) || (hooks.stop && hooks.stop()); };
    s.discard = [&log] { return log.cancelled; };
    const SearchResult found = runSearch(space, batchObjective(space, opp, r, pool, log, hooks), s);
    if (log.outOfMemory) return lostMemory(out);
    const bool pairingOver = exactOnly && log.overBudget;
    std::vector<Lineup> best;
    for (const RankedLineup& b : found.best) best.push_back(b.lineup);
    for (OptimiseRow& row : rowsOf(best, opp, r, pool, log)) out.rows.push_back(std::move(row));
    if (log.outOfMemory) return lostMemory(out);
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
