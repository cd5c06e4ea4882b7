#include "optimise/run.h"

#include <chrono>
#include <new>

#include "platform/threadpool.h"

namespace kb {

namespace {

// What the evaluations have seen: their count, and whether any pairing
// was simulated.
struct EvaluationLog {
    std::int64_t count = 0;
    bool simulated = false;
};

// The outcomes of each lineup of a batch against each opponent, in the
// batch's order: the lineups prepared, then every pairing of the batch
// spread over the threads (a branch and bound hands out batches of two
// lineups, whose pairings still keep several threads busy). Running out
// of memory on a thread is answered by the caller, on this thread.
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

BatchObjective batchObjective(const Opposition& opp, const OptimiseRequest& r, platform::ThreadPool& pool,
                              EvaluationLog& log, const EvaluationsShown& shown) {
    return [&opp, &r, &pool, &log, &shown](const std::vector<Lineup>& batch, std::vector<double>& values) {
        const std::vector<std::vector<Outcome>> outcomes = outcomesOf(batch, opp, pool);
        for (std::size_t i = 0; i < batch.size(); ++i) {
            values[i] = objectiveValue(r.objective, outcomes[i], r.points);
            for (const Outcome& x : outcomes[i]) log.simulated = log.simulated || !x.exact;
        }
        log.count += static_cast<std::int64_t>(batch.size());
        if (shown) shown(log.count);
    };
}

OptimiseRow rowOf(const Lineup& l, const Opposition& opp, const OptimiseRequest& r, EvaluationLog& log) {
    OptimiseRow row{l, 0, evaluateOutcomes(l, opp)};
    row.objective = objectiveValue(r.objective, row.outcomes, r.points);
    for (const Outcome& x : row.outcomes) log.simulated = log.simulated || !x.exact;
    return row;
}

}  // namespace

OptimiseFindings RunOptimiser(const Lineup& base, const Opposition& opp, const OptimiseRequest& r,
                              const EvaluationsShown& shown) {
    const SearchSpace space = makeSearchSpace(base, r.space);
    SearchSettings s;
    s.top = r.top;
    s.budgetSeconds = r.searchBudget;
    s.secondsPerEvaluation = evaluationCostEstimate(base, opp);
    s.margin = searchMargin(r.objective, opp.opponents.size());
    EvaluationLog log;
    const auto start = std::chrono::steady_clock::now();
    platform::ThreadPool pool(r.jobs);
    const SearchResult found = runSearch(space, batchObjective(opp, r, pool, log, shown), s);
    OptimiseFindings out;
    out.rows.push_back(rowOf(base, opp, r, log));
    for (const RankedLineup& b : found.best) out.rows.push_back(rowOf(b.lineup, opp, r, log));
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out.evaluations = found.evaluations;
    out.feasible = found.feasible;
    out.exhaustive = found.exhaustive;
    out.certified = found.certified && !log.simulated;
    out.gap = found.gap;
    out.touches = found.touches;
    return out;
}

}  // namespace kb
