/*
 * Carries out a PairingPlan: estimates exact costs, computes the exact pairings on several
 * threads, simulates the others and merges both sets in plan order. Results are matched to the
 * plan by counting its pairings of each method, so the plan's order and methods must agree with
 * them. SimulateLacking therefore belongs after RunExactPairings and before RunSimulatedPairings
 * and InPlanOrder. Score rows are stored by pairing number instead.
 */
#include "report/run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

#include "platform/memory.h"
#include "platform/threadpool.h"

namespace kb {

namespace {

// Keeps the plan's order, which SimulateLacking and InPlanOrder count on.
std::vector<PairingId> pairingsBy(const PairingPlan& plan, PairingMethod method) {
    std::vector<PairingId> ids;
    for (const PlannedPairing& p : plan.pairings)
        if (p.method == method) ids.push_back(p.id);
    return ids;
}

// The simulated scores as shares of the games played.
std::vector<ScoreRow> scoreRows(PairingId id, const ScoreCounts& counts, int64 games) {
    std::vector<ScoreRow> rows;
    // 25 of 1000 games give 0.025; with no games the divisor is 1, which avoids dividing by zero.
    const double n = games > 0 ? static_cast<double>(games) : 1.0;
    for (ScorePhase phase : {ScorePhase::Regular, ScorePhase::Final})
        for (const ScoreCount& c : counts.list(phase))
            rows.push_back({id, phase, c.goals1, c.goals2, static_cast<double>(c.count) / n, false});
    return rows;
}

}  // namespace

// Must come before ChooseMethods, which would take an estimate still at 0 as fitting a positive
// budget.
void EstimateExactCosts(PairingPlan& plan, const ExactSides& sides) {
    for (PlannedPairing& p : plan.pairings) p.estimate = ExactCost(sides, p.id);
}

namespace {

// The names of the pairings whose flag is set ("a-x, c-y").
std::string namesWhere(const std::vector<PairingId>& ids, const std::vector<char>& flags) {
    std::string names;
    for (std::size_t k = 0; k < ids.size(); ++k)
        if (flags[k]) names += (names.empty() ? "" : ", ") + ids[k].name();
    return names;
}

}  // namespace

ExactPairingsRun RunExactPairings(const PairingPlan& plan, const ExactSides& sides, const ExactRunSettings& settings,
                                  const ExactProgressFunction& progress, ScoreRowsById* scores) {
    const std::vector<PairingId> ids = pairingsBy(plan, PairingMethod::Exact);
    const auto all = static_cast<int64>(ids.size());
    // Sized before the threads start, so no slot moves while they write, and each slot is written
    // by the one thread that took its index.
    std::vector<std::optional<PairingResult>> results(ids.size());
    // char rather than bool: vector<bool> packs its flags into shared words, and threads setting
    // neighbouring ones would race.
    std::vector<char> over(ids.size(), 0);
    std::atomic<std::size_t> next{0};
    std::atomic<int64> finished{0};
    std::atomic<int> working{0};  // helpers inside their loop
    // Takes the next pairing not yet taken; false when none is left.
    auto computeNext = [&] {
        // Hands each index out once. The counter runs on past the end, so it is compared with the
        // size, not tested for equality.
        const std::size_t k = next.fetch_add(1);
        if (k >= ids.size()) return false;
        std::optional<PairingResult>& result = results[k];
        (void)platform::completedInMemory([&] {
            // A pairing that does not complete keeps its empty slot, by which SimulateLacking
            // finds it.
            ExactPairingRun run = ComputeExactFigures(sides, ids[k], scores != nullptr, settings.budget);
            // Set for the budget alone, so that the caller can tell such a stop from a lack of
            // memory.
            over[k] = run.end == ExactEnd::Budget ? 1 : 0;
            if (run.end != ExactEnd::Completed) return;
            ExactPairingFigures& f = run.figures;
            result = ExactPairingResult(ids[k], f.outcome, f.shares, settings.points);
            if (scores) (*scores)[static_cast<std::size_t>(ids[k].number())] = std::move(f.scores);
        });
        // Counts pairings without a result too; otherwise the progress loop, which waits for all
        // of them, would not end.
        finished.fetch_add(1);
        return true;
    };
    // 8 jobs for 3 pairings ask for 3 threads; 0 jobs count as 1.
    const int64 workers = std::min<int64>(std::max(settings.jobs, 1), all);
    bool inMemory = true;
    if (!progress || all == 0) {
        inMemory = platform::runOnThreads(workers, [&](bool) {
            while (computeNext()) {
            }
        });
    } else {
        // With a progress line the calling thread writes it; it computes
        // only while no helper is at work (the system gave none, or all
        // have ended).
        inMemory = platform::runOnThreads(workers + 1, [&](bool callingThread) {
            if (!callingThread) {
                working.fetch_add(1);
                while (computeNext()) {
                }
                working.fetch_sub(1);
                return;
            }
            while (finished.load() < all) {
                // Sleeping first gives the helpers time to count themselves in before working is
                // read.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                progress(finished.load(), all);
                // One pairing per round, so that progress is reported between pairings.
                if (working.load() == 0 && next.load() < ids.size()) (void)computeNext();
            }
        });
    }
    return {std::move(results), namesWhere(ids, over), inMemory};
}

std::string SimulateLacking(PairingPlan& plan, std::vector<std::optional<PairingResult>>& exact) {
    std::string lacking;
    std::size_t e = 0;
    for (PlannedPairing& p : plan.pairings) {
        // The index moves only for pairings planned as exact, since the first test skips the
        // second for the others. With a-x exact, a-y simulated and b-x exact, b-x reads slot 1; if
        // that is empty, b-x turns to simulation and is named.
        if (p.method != PairingMethod::Exact || exact.at(e++)) continue;
        p.method = PairingMethod::Simulated;
        lacking += (lacking.empty() ? "" : ", ") + p.id.name();
    }
    // Done after the loop, which still counts the empty slots. Afterwards the list holds one
    // result for each pairing still marked exact.
    std::erase_if(exact, [](const std::optional<PairingResult>& r) { return !r; });
    return lacking;
}

SimulatedPairingsRun RunSimulatedPairings(const PairingPlan& plan, const Scenario& scenario,
                                          const RunSettings& settings, const ProgressFunction& progress,
                                          ScoreRowsById* scores) {
    ReportPlan run;
    run.games = settings.games;
    run.precision = settings.precision;
    run.seed = settings.seed;
    run.jobs = settings.jobs;
    for (PairingId id : pairingsBy(plan, PairingMethod::Simulated))
        run.pairings.push_back({id, makePairingSetup(scenario.lineup(id.lineup1()), scenario.lineup(id.lineup2()),
                                                     scenario.parameters, scenario.matrix)});
    std::vector<ScoreCounts> counts;
    const PlanTallies played = runReportPlan(run, progress, scores ? &counts : nullptr);
    // Returns before any score rows are stored.
    if (!played.inMemory) return {{}, false};
    const std::vector<MatchTally>& tallies = played.tallies;
    std::vector<PairingResult> results;
    for (std::size_t k = 0; k < tallies.size(); ++k) {
        // Tallies and counts are read by the index of run.pairings, not by the plan's, which also
        // counts exact pairings.
        const PairingId id = run.pairings[k].id;
        results.push_back(SimulatedResult(id, tallies[k], settings.points));
        if (scores) (*scores)[static_cast<std::size_t>(id.number())] = scoreRows(id, counts[k], tallies[k].games);
    }
    return {std::move(results)};
}

std::vector<ScoreRow> ScoresInPlanOrder(const PairingPlan& plan, const ScoreRowsById& exact,
                                        const ScoreRowsById& simulated) {
    std::vector<ScoreRow> rows;
    for (const PlannedPairing& p : plan.pairings) {
        // Goes by the method as it stands now, so a pairing moved to simulation gets its simulated
        // rows.
        const ScoreRowsById& from = p.method == PairingMethod::Exact ? exact : simulated;
        const std::vector<ScoreRow>& these = from[static_cast<std::size_t>(p.id.number())];
        rows.insert(rows.end(), these.begin(), these.end());
    }
    return rows;
}

std::vector<PairingResult> InPlanOrder(const PairingPlan& plan, const std::vector<std::optional<PairingResult>>& exact,
                                       const std::vector<PairingResult>& simulated) {
    std::vector<PairingResult> all;
    // One index per list: exact, simulated, exact takes exact 0, simulated 0, exact 1. at() and
    // value() throw if the lists do not match the plan's methods.
    std::size_t e = 0, s = 0;
    for (const PlannedPairing& p : plan.pairings)
        all.push_back(p.method == PairingMethod::Exact ? exact.at(e++).value() : simulated.at(s++));
    return all;
}

}  // namespace kb
