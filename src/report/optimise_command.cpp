#include "report/optimise_command.h"

#include <cerrno>
#include <memory>
#include <ostream>

#include "model/pairing.h"
#include "files/lineup_slot.h"
#include "optimise/run.h"
#include "platform/cpus.h"
#include "platform/platform.h"
#include "report/load.h"
#include "report/messages.h"
#include "report/optimise_writers.h"
#include "report/progress.h"
#include "sim/random.h"

namespace kb {

namespace {

namespace msg = report_messages;

// The opposing lineups' numbers: those asked for, else the other team's
// active ones; empty when one asked for is not active or none is.
std::vector<int> opponentsOf(const Scenario& s, const OptimiseOptions& o) {
    std::vector<int> out = o.against;
    if (out.empty())
        for (int k = opposingSlots(o.lineup).first; k <= opposingSlots(o.lineup).last; ++k)
            if (s.lineup(k).active()) out.push_back(k);
    for (int k : out)
        if (!s.lineup(k).active()) return {};
    return out;
}

// The pairing's name as the report gives it ("a-x").
std::string pairingName(int lineup, int opponent) {
    const int one = lineup <= 5 ? lineup : opponent, two = lineup <= 5 ? opponent : lineup;
    return PairingId::of(one, two - 5).name();
}

// Under --method exact: the given lineup's pairings whose computation does
// not complete within the budget, as the report's message lists them (with
// the estimate of those it refuses untried); "" when all complete.
std::string overBudget(const Lineup& base, const Opposition& opp, const OptimiseOptions& o) {
    const std::vector<Outcome> outcomes = evaluateOutcomes(base, opp);
    const std::vector<double> cost = pairingCostEstimates(base, opp);
    std::string over;
    for (std::size_t k = 0; k < outcomes.size(); ++k) {
        if (!outcomes[k].overBudget) continue;
        if (!over.empty()) over += ", ";
        over += cost[k] >= kExactRefusalFactor * opp.rule.budget
                    ? msg::pairingOverBudget(pairingName(o.lineup, o.against[k]), cost[k], opp.rule.budget)
                    : pairingName(o.lineup, o.against[k]);
    }
    return over;
}

SpaceRequest requestOf(const OptimiseOptions& o) {
    SpaceRequest r;
    r.mode = o.vary;
    r.total = o.total;
    r.low = o.low;
    r.high = o.high;
    r.balanced = o.balanced;
    r.bench = o.bench;
    return r;
}

// The search and its output, for a scenario read and checked.
OptimiseOutput search(const CommandLine& cmd, const Scenario& scenario, const Opposition& opp, bool progress,
                      std::ostream& err) {
    const OptimiseOptions& o = cmd.optimise;
    OptimiseRequest request;
    request.space = requestOf(o);
    request.objective = o.objective;
    request.points = o.points;
    request.top = o.top;
    request.searchBudget = o.searchBudget;
    request.jobs = cmd.jobs > 0 ? cmd.jobs : platform::usableCpuCount();
    ProgressLine line(err, progress, 0);
    OptimiseHooks hooks;
    hooks.progress = [&line](std::int64_t count, double) {
        line.showText([&](double secs) {
            return std::to_string(count) + " evaluations, " +
                   platform::formatFixed(static_cast<double>(count) / secs, 1) + " evaluations/s";
        });
    };
    OptimiseOutput out;
    static_cast<OptimiseFindings&>(out) = RunOptimiser(scenario.lineup(o.lineup), opp, request, hooks);
    line.finish();
    return out;
}

// --into: the best lineup written into slot `into` of the file.
RunResult writeInto(const std::string& file, int into, const Lineup& best) {
    SlotWriteFailure why;
    switch (WriteLineupIntoSlot(file, into, best, &why)) {
        case SlotWriteResult::Written:
            return RunResult::done();
        case SlotWriteResult::Busy:
            return RunResult::failed(msg::beingWritten(file));
        case SlotWriteResult::NotParameterFile:
            why.reason = "it is no longer a parameter file of version 4";
            break;
        case SlotWriteResult::BadSlot:
            why.reason = "no such slot";
            break;
        case SlotWriteResult::NotRead:
            why.reason = "cannot read it: " + why.reason;
            break;
        case SlotWriteResult::NotWritten:
            break;
    }
    return RunResult::failed(msg::cannotWriteInto(file, LineupLetter(into), why.reason, why.keptCopy));
}

}  // namespace

RunResult RunOptimise(const CommandLine& cmd, std::ostream& out, std::ostream& err, bool progress) {
    const std::string file = cmd.fileGiven ? cmd.file : std::string("KELBROSA.INF");
    const LoadedScenario loaded = LoadReportScenario(file, cmd.matrixFile, err);
    if (!loaded.scenario) return loaded.failure;
    const Scenario* scenario = loaded.scenario.get();
    OptimiseOptions o = cmd.optimise;
    const std::string letter = LineupLetter(o.lineup);
    if (!scenario->lineup(o.lineup).active())
        return RunResult::failed(msg::lineupNotActive(file, letter));
    o.against = opponentsOf(*scenario, o);
    if (o.against.empty())
        return RunResult::failed(msg::noOpponents(file, letter));
    std::vector<Lineup> opponents;
    for (int k : o.against) opponents.push_back(scenario->lineup(k));
    Opposition opp = makeOpposition(opponents, scenario->parameters, scenario->matrix, o.lineup > 5);
    opp.rule = {cmd.method == ReportMethod::Auto, cmd.budget, cmd.games, cmd.seedGiven ? cmd.seed : kDefaultSeed};
    const Lineup& base = scenario->lineup(o.lineup);
    if (const std::string over = opp.rule.simulateOverBudget ? "" : overBudget(base, opp, o); !over.empty())
        return RunResult::failed(msg::overBudget(cmd.budget, over));
    if (countCandidates(makeSearchSpace(base, requestOf(o))) == 0)
        return RunResult::failed(msg::noCandidates());
    CommandLine c = cmd;
    c.optimise = o;
    OptimiseOutput result = search(c, *scenario, opp, progress, err);
    result.file = file;
    result.lineup = o.lineup;
    result.against = o.against;
    result.objective = o.objective;
    result.vary = o.vary;
    result.points = o.points;
    errno = 0;
    WriteOptimise(out, cmd.format, result);
    out.flush();
    if (!out)
        return RunResult::failed(msg::cannotWrite(msg::systemReason()));
    return o.into > 0 ? writeInto(file, o.into, result.rows[1].lineup) : RunResult::done();
}

}  // namespace kb
