#include "report/report.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <ostream>
#include <sstream>

#include "platform/cpus.h"
#include "platform/files.h"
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

// The score file: written beside its target and put in its place only when
// complete, so that an interrupted or failed run leaves the old file as it
// was. Opened before the run, so that a target that cannot be written
// stops the report before its first game.
class ScoreFile {
public:
    ScoreFile() = default;
    ScoreFile(const ScoreFile&) = delete;
    ScoreFile& operator=(const ScoreFile&) = delete;
    ~ScoreFile() {
        if (handle_ != platform::kNoFile) platform::discardFile(handle_);
    }
    RunResult open(const std::string& name) {
        handle_ = platform::createHostFileForWrite(name);
        if (handle_ != platform::kNoFile) return RunResult::done();
        return RunResult::failed(report_messages::cannotWriteScores(name, platform::lastWriteFailure().reason));
    }
    // Writes the rows and puts the file in place.
    RunResult write(const std::string& text, const std::string& name) {
        const platform::FileHandle h = handle_;
        handle_ = platform::kNoFile;
        const bool written = platform::writeChars(h, text.data(), text.size());
        if (!written) platform::discardFile(h);
        if (written && platform::closeFile(h)) return RunResult::done();
        return RunResult::failed(report_messages::cannotWriteScores(name, platform::lastWriteFailure().reason));
    }

private:
    platform::FileHandle handle_ = platform::kNoFile;
};

RunResult writeScores(ScoreFile& file, const CommandLine& cmd, const PairingPlan& plan, const ScoreRowsById& exact,
                      const ScoreRowsById& simulated) {
    std::ostringstream text;
    WriteScores(text, ScoresInPlanOrder(plan, exact, simulated), cmd.scoresMin);
    return file.write(text.str(), cmd.scoresFile);
}

// The identity of a file: device and inode; false when there is none.
bool identityOf(const std::string& hostPath, struct stat& st) { return ::stat(hostPath.c_str(), &st) == 0; }
bool inputIdentity(const std::string& name, struct stat& st) {
    if (name == "-") return ::fstat(STDIN_FILENO, &st) == 0;
    std::string path;
    return platform::hostPath(name, false, path) && identityOf(path, st);
}

// The error line when the score file is the parameter file or the matrix
// file (by any name or link); "" when it is neither.
std::string scoresOverInput(const CommandLine& cmd, const std::string& file, const Scenario& scenario) {
    struct stat out {}, in {};
    if (cmd.scoresFile.empty() || !identityOf(cmd.scoresFile, out)) return "";
    const auto same = [&] { return in.st_dev == out.st_dev && in.st_ino == out.st_ino; };
    if (inputIdentity(file, in) && same())
        return report_messages::outputOverInput("--scores", cmd.scoresFile, "parameter file", file);
    if (!scenario.matrixFile.empty() && inputIdentity(scenario.matrixFile, in) && same())
        return report_messages::outputOverInput("--scores", cmd.scoresFile, "matrix file", scenario.matrixFile);
    return "";
}

// Where the exact pairings' progress goes.
struct ExactOutput {
    std::ostream& err;
    bool progress;
    ProgressLine::Columns columns;
};

// The exact pairings, before the simulated ones, into `exact`: one that
// runs out of memory or stops at the budget is simulated under auto (no
// result here) and fails the report under exact.
RunResult computeExact(const CommandLine& cmd, PairingPlan& plan, const ExactSides& sides,
                       const RunSettings& settings, const ExactOutput& to, ScoreRowsById* scores,
                       std::vector<std::optional<PairingResult>>& exact) {
    ProgressLine line(to.err, to.progress, 0.0, to.columns);
    ExactPairingsRun run =
        RunExactPairings(plan, sides, {settings.jobs, cmd.budget, settings.points}, line.exactFunction(), scores);
    if (!run.inMemory) return RunResult::noMemory();  // main clears the progress line
    line.finish();
    exact = std::move(run.results);
    if (!run.stopped.empty() && cmd.method == ReportMethod::Exact)
        return RunResult::failed(report_messages::overBudget(cmd.budget, run.stopped));
    const std::string lacking = SimulateLacking(plan, exact);
    if (!lacking.empty() && cmd.method == ReportMethod::Exact)
        return RunResult::failed(report_messages::outOfMemoryFor(lacking));
    return RunResult::done();
}

}  // namespace

RunResult RunReport(const CommandLine& cmd, std::ostream& out, std::ostream& err, bool progress) {
    if (cmd.optimise.lineup > 0) return RunOptimise(cmd, out, err, progress);
    if (cmd.decide.sensitivity > 0) return RunSensitivity(cmd, out, err);
    const std::string file = cmd.fileGiven ? cmd.file : std::string("KELBROSA.INF");
    const LoadedScenario loaded = LoadReportScenario(file, cmd.matrixFile, err);
    if (!loaded.scenario) return loaded.failure;
    const Scenario* scenario = loaded.scenario.get();
    if (std::string e = scoresOverInput(cmd, file, *scenario); !e.empty()) return RunResult::failed(std::move(e), 2);
    if (RunResult active = CheckActiveLineups(*scenario, file); !active.ok()) return active;
    if (std::string e = CheckWeights(*scenario, cmd.decide, file); !e.empty()) return RunResult::failed(std::move(e), 2);
    PairingPlan plan = PlanPairings(*scenario);
    // Sides are prepared only when a pairing may be computed exactly.
    const ExactSides sides = cmd.method != ReportMethod::Sim ? PrepareExactSides(*scenario) : ExactSides{};
    if (cmd.method != ReportMethod::Sim) EstimateExactCosts(plan, sides);
    const std::string over = ChooseMethods(plan, cmd.method, cmd.budget);
    if (cmd.method == ReportMethod::Exact && !over.empty())
        return RunResult::failed(report_messages::overBudget(cmd.budget, over));
    const RunSettings settings = settingsOf(cmd);
    const bool scores = !cmd.scoresFile.empty();
    ScoreFile scoresFile;
    if (scores)
        if (RunResult opened = scoresFile.open(cmd.scoresFile); !opened.ok()) return opened;
    ScoreRowsById exactScoreRows, simulatedScoreRows;
    const ProgressLine::Columns columns = [] { return platform::terminalColumns(STDERR_FILENO); };
    std::vector<std::optional<PairingResult>> exact;
    if (RunResult computed = computeExact(cmd, plan, sides, settings, {err, progress, columns},
                                          scores ? &exactScoreRows : nullptr, exact);
        !computed.ok())
        return computed;
    ProgressLine line(err, progress, settings.precision, columns);
    const SimulatedPairingsRun simulated =
        RunSimulatedPairings(plan, *scenario, settings, line.function(), scores ? &simulatedScoreRows : nullptr);
    if (!simulated.inMemory) return RunResult::noMemory();  // main clears the progress line
    line.finish();
    if (scores)
        if (RunResult written = writeScores(scoresFile, cmd, plan, exactScoreRows, simulatedScoreRows); !written.ok())
            return written;

    const ReportHeader header{file,       settings.seed,        settings.jobs,        settings.games,
                              settings.precision, cmd.method, cmd.budget, scenario->parameters,
                              scenario->matrixFile, settings.points, cmd.pointsGiven};
    errno = 0;  // what a failed write leaves says why
    const std::vector<PairingResult> rows = InPlanOrder(plan, exact, simulated.results);
    if (cmd.decide.decide)
        WriteDecision(out, cmd.format, header, MakeDecision(DecisionInputOf(*scenario, rows, cmd.decide)));
    else
        WriteReport(out, cmd.format, header, rows);
    out.flush();
    if (!out) return RunResult::failed(report_messages::cannotWrite(report_messages::systemReason()));
    return RunResult::done();
}

}  // namespace kb
