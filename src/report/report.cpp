#include "report/report.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <ostream>

#include "platform/cpus.h"
#include "platform/terminal.h"
#include "report/decide.h"
#include "report/load.h"
#include "report/messages.h"
#include "report/optimise_command.h"
#include "report/plan.h"
#include "report/progress.h"
#include "report/run.h"
#include "report/sensitivity.h"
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
    s.points = cmd.points;
    return s;
}

// Opens the scores file; false, with the error written, when it cannot.
bool openScores(std::ofstream& file, const std::string& name, std::ostream& err) {
    errno = 0;
    file.open(name, std::ios::binary | std::ios::trunc);
    if (file) return true;
    err << report_messages::cannotWriteScores(name, report_messages::systemReason());
    return false;
}

// Writes the scores file opened before the run; false, with the error
// written, when it failed.
bool writeScores(std::ofstream& file, const CommandLine& cmd, const PairingPlan& plan, const ScoreRowsById& exact,
                 const ScoreRowsById& simulated, std::ostream& err) {
    errno = 0;
    WriteScores(file, ScoresInPlanOrder(plan, exact, simulated), cmd.scoresMin);
    file.close();
    if (!file.fail()) return true;
    err << report_messages::cannotWriteScores(cmd.scoresFile, report_messages::systemReason());
    return false;
}

// Where the exact pairings' progress and errors go.
struct ExactOutput {
    std::ostream& err;
    bool progress;
    ProgressLine::Columns columns;
};

// The exact pairings, before the simulated ones: one that runs out of
// memory or stops at the budget is simulated under auto (no result here)
// and fails the report under exact (nullopt, the error written).
std::optional<std::vector<std::optional<PairingResult>>> computeExact(const CommandLine& cmd, PairingPlan& plan,
                                                                      const ExactSides& sides,
                                                                      const RunSettings& settings,
                                                                      const ExactOutput& to, ScoreRowsById* scores) {
    ProgressLine line(to.err, to.progress, 0.0, to.columns);
    std::string stopped;
    std::vector<std::optional<PairingResult>> exact = RunExactPairings(
        plan, sides, {settings.jobs, cmd.budget, settings.points}, line.exactFunction(), stopped, scores);
    line.finish();
    if (!stopped.empty() && cmd.method == ReportMethod::Exact) {
        to.err << report_messages::overBudget(cmd.budget, stopped);
        return std::nullopt;
    }
    const std::string lacking = SimulateLacking(plan, exact);
    if (!lacking.empty() && cmd.method == ReportMethod::Exact) {
        to.err << report_messages::outOfMemoryFor(lacking);
        return std::nullopt;
    }
    return exact;
}

}  // namespace

int RunReport(const CommandLine& cmd, std::ostream& out, std::ostream& err, bool progress) {
    if (cmd.optimise.lineup > 0) return RunOptimise(cmd, out, err, progress);
    if (cmd.decide.sensitivity > 0) return RunSensitivity(cmd, out, err);
    const std::string file = cmd.fileGiven ? cmd.file : std::string("KELBROSA.INF");
    const std::unique_ptr<Scenario> scenario = LoadReportScenario(file, cmd.matrixFile, err);
    if (!scenario) return 1;
    if (const int team = TeamWithoutActiveLineup(*scenario); team >= 0) {
        err << report_messages::noActivePairing(file, team);
        return 1;
    }
    if (const std::string e = CheckWeights(*scenario, cmd.decide, file); !e.empty()) {
        err << e;
        return 2;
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
    // The scores file is opened before the run, so that one that cannot be
    // written stops the report before the work.
    const bool scores = !cmd.scoresFile.empty();
    std::ofstream scoresFile;
    if (scores && !openScores(scoresFile, cmd.scoresFile, err)) return 1;
    ScoreRowsById exactScoreRows, simulatedScoreRows;
    const ProgressLine::Columns columns = [] { return platform::terminalColumns(STDERR_FILENO); };
    std::optional<std::vector<std::optional<PairingResult>>> computed = computeExact(
        cmd, plan, sides, settings, {err, progress, columns}, scores ? &exactScoreRows : nullptr);
    if (!computed) return 1;
    std::vector<std::optional<PairingResult>>& exact = *computed;
    ProgressLine line(err, progress, settings.precision, columns);
    const std::vector<PairingResult> simulated =
        RunSimulatedPairings(plan, *scenario, settings, line.function(), scores ? &simulatedScoreRows : nullptr);
    line.finish();
    if (scores && !writeScores(scoresFile, cmd, plan, exactScoreRows, simulatedScoreRows, err)) return 1;

    const ReportHeader header{file,       settings.seed,        settings.jobs,        settings.games,
                              settings.precision, cmd.method, cmd.budget, scenario->parameters,
                              scenario->matrixFile, settings.points, cmd.pointsGiven};
    errno = 0;  // what a failed write leaves says why
    const std::vector<PairingResult> rows = InPlanOrder(plan, exact, simulated);
    if (cmd.decide.decide)
        WriteDecision(out, cmd.format, header, MakeDecision(DecisionInputOf(*scenario, rows, cmd.decide)));
    else
        WriteReport(out, cmd.format, header, rows);
    out.flush();
    if (!out) {
        err << report_messages::cannotWrite(report_messages::systemReason());
        return 1;
    }
    return 0;
}

}  // namespace kb
