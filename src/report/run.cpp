#include "report/run.h"

#include <algorithm>
#include <atomic>

#include "platform/memory.h"

namespace kb {

namespace {

std::vector<PairingId> pairingsBy(const PairingPlan& plan, PairingMethod method) {
    std::vector<PairingId> ids;
    for (const PlannedPairing& p : plan.pairings)
        if (p.method == method) ids.push_back(p.id);
    return ids;
}

}  // namespace

void EstimateExactCosts(PairingPlan& plan, const ExactSides& sides) {
    for (PlannedPairing& p : plan.pairings) p.estimate = ExactCost(sides, p.id);
}

std::vector<std::optional<PairingResult>> RunExactPairings(const PairingPlan& plan, const ExactSides& sides,
                                                           int jobs, double budget, std::string& stopped) {
    const std::vector<PairingId> ids = pairingsBy(plan, PairingMethod::Exact);
    std::vector<std::optional<PairingResult>> results(ids.size());
    std::vector<char> over(ids.size(), 0);
    std::atomic<std::size_t> next{0};
    runOnThreads(std::min<int64>(std::max(jobs, 1), static_cast<int64>(ids.size())), [&](bool) {
        for (std::size_t k = next.fetch_add(1); k < ids.size(); k = next.fetch_add(1)) {
            std::optional<PairingResult>& result = results[k];
            (void)platform::completedInMemory([&] {
                const std::optional<ExactResult> e = ComputeExact(sides, ids[k], budget);
                if (e) result = ExactPairingResult(ids[k], *e);
                over[k] = e ? 0 : 1;
            });
        }
    });
    stopped.clear();
    for (std::size_t k = 0; k < ids.size(); ++k)
        if (over[k]) stopped += (stopped.empty() ? "" : ", ") + ids[k].name();
    return results;
}

std::string SimulateLacking(PairingPlan& plan, std::vector<std::optional<PairingResult>>& exact) {
    std::string lacking;
    std::size_t e = 0;
    for (PlannedPairing& p : plan.pairings) {
        if (p.method != PairingMethod::Exact || exact.at(e++)) continue;
        p.method = PairingMethod::Simulated;
        lacking += (lacking.empty() ? "" : ", ") + p.id.name();
    }
    std::erase_if(exact, [](const std::optional<PairingResult>& r) { return !r; });
    return lacking;
}

std::vector<PairingResult> RunSimulatedPairings(const PairingPlan& plan, const Scenario& scenario,
                                                const RunSettings& settings, const ProgressFunction& progress) {
    ReportPlan run;
    run.games = settings.games;
    run.precision = settings.precision;
    run.seed = settings.seed;
    run.jobs = settings.jobs;
    for (PairingId id : pairingsBy(plan, PairingMethod::Simulated))
        run.pairings.push_back({id, makePairingSetup(scenario.lineup(id.lineup1()), scenario.lineup(id.lineup2()),
                                                     scenario.parameters, scenario.matrix)});
    const std::vector<MatchTally> tallies = runReportPlan(run, progress);
    std::vector<PairingResult> results;
    for (std::size_t k = 0; k < tallies.size(); ++k) results.push_back(SimulatedResult(run.pairings[k].id, tallies[k]));
    return results;
}

std::vector<PairingResult> InPlanOrder(const PairingPlan& plan, const std::vector<std::optional<PairingResult>>& exact,
                                       const std::vector<PairingResult>& simulated) {
    std::vector<PairingResult> all;
    std::size_t e = 0, s = 0;
    for (const PlannedPairing& p : plan.pairings)
        all.push_back(p.method == PairingMethod::Exact ? exact.at(e++).value() : simulated.at(s++));
    return all;
}

}  // namespace kb
