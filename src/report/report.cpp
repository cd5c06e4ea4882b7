#include "report/report.h"

#include <memory>
#include <ostream>

#include "platform/cpus.h"
#include "report/load.h"
#include "report/messages.h"
#include "report/optimise_run.h"
#include "report/plan.h"
#include "report/progress.h"
#include "report/run.h"
#include "report/writers.h"

namespace kb {

namespace {

RunSettings settingsOf(const CommandLine& cmd) {
    RunSettings s;
    // A precision alone decides when to stop, within the largest count.
    s.games = cmd.precision > 0 && !cmd.gamesGiven ? kReportMaxGames : cmd.games;
    s.precision = cmd.precision;
    s.seed = cmd.seedGiven ? cmd.seed : kDefaultSeed;
    s.jobs = cmd.jobs > 0 ? cmd.jobs : platform::usableCpuCount();
    return s;
}

}  // namespace

int RunReport(const CommandLine& cmd, std::ostream& out, std::ostream& err, bool progress) {
    if (cmd.optimise.lineup > 0) return RunOptimise(cmd, out, err, progress);
    const std::string file = cmd.fileGiven ? cmd.file : std::string("KELBROSA.INF");
    const auto scenario = std::make_unique<Scenario>();
    if (const std::string e = LoadReportScenario(file, cmd.matrixFile, *scenario); !e.empty()) {
        err << e;
        return 1;
    }
    if (const int team = TeamWithoutActiveLineup(*scenario); team >= 0) {
        err << report_messages::noActivePairing(file, team);
        return 1;
    }
    PairingPlan plan = PlanPairings(*scenario);
    // Sides are prepared only when a pairing may be computed exactly.
    const ExactSides sides = cmd.method != ReportMethod::Sim ? PrepareExactSides(*scenario) : ExactSides{};
    if (cmd.method != ReportMethod::Sim) EstimateExactCosts(plan, sides);
    const std::string over = ChooseMethods(plan, cmd.method, cmd.budget);
    if (cmd.method == ReportMethod::Exact && !over.empty()) {
        err << report_messages::overBudget(cmd.budget, over);
        return 1;
    }
    const RunSettings settings = settingsOf(cmd);
    // The exact pairings first: one that runs out of memory is simulated
    // under auto and fails the report under exact.
    std::vector<std::optional<PairingResult>> exact = RunExactPairings(plan, sides, settings.jobs);
    const std::string lacking = SimulateLacking(plan, exact);
    if (!lacking.empty() && cmd.method == ReportMethod::Exact) {
        err << report_messages::outOfMemoryFor(lacking);
        return 1;
    }
    ProgressLine line(err, progress, settings.precision);
    const std::vector<PairingResult> simulated = RunSimulatedPairings(plan, *scenario, settings, line.function());
    line.finish();

    const ReportHeader header{file, settings.seed, settings.jobs, settings.games, settings.precision};
    WriteReport(out, cmd.format, header, InPlanOrder(plan, exact, simulated));
    out.flush();
    if (!out) {
        err << report_messages::cannotWrite();
        return 1;
    }
    return 0;
}

}  // namespace kb
