/*
 * Carries one optimiser run from the options to its exit: the scenario is loaded, the opposing
 * lineups are settled, the opposition and the search space are built, the search runs, and its
 * findings are written out and perhaps saved into a slot. A step that fails returns its RunResult
 * at once, so later steps can rely on what earlier ones checked. The resolved list `against` ties
 * the stages together: the opposition is built in its order, and the messages and the writers find
 * an opponent's name by the same index. The parameter file is touched last, after the report has
 * been flushed without error.
 */
#include "report/optimise_command.h"

#include <cerrno>
#include <fstream>
#include <sstream>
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
    // One inactive number empties the whole list instead of being dropped, so a request is not
    // quietly answered against fewer opponents than it named. The active lineups gathered above
    // pass unchanged.
    for (int k : out)
        if (!s.lineup(k).active()) return {};
    return out;
}

// The pairing's name as the report gives it ("a-x").
std::string pairingName(int lineup, int opponent) {
    // Lineups 1..5 are the first team's and 6..8 the second's, and the first team's stands in
    // front whichever side is optimised. For lineup 7 against opponent 2, one is 2 and two is 7,
    // so PairingId::of gets 2 and 7 - 5 = 2: "b-y".
    const int one = lineup <= 5 ? lineup : opponent, two = lineup <= 5 ? opponent : lineup;
    return PairingId::of(one, two - 5).name();
}

// Under --method exact: the given lineup's pairings whose computation does
// not complete within the budget, as the report's message lists them (with
// the estimate of those it refuses untried); "" when all complete.
std::string overBudget(const Lineup& base, const Opposition& opp, const OptimiseOptions& o) {
    // Both lists follow the order of opp.opponents, which RunOptimise fills from o.against, so
    // index k means the same pairing in all three.
    const std::vector<Outcome> outcomes = evaluateOutcomes(base, opp);
    const std::vector<double> cost = pairingCostEstimates(base, opp);
    std::string over;
    for (std::size_t k = 0; k < outcomes.size(); ++k) {
        if (!outcomes[k].overBudget) continue;
        if (!over.empty()) over += ", ";
        // The estimate is shown from kExactRefusalFactor times the budget upwards. Below that the
        // pairing is listed by its name alone.
        over += cost[k] >= kExactRefusalFactor * opp.rule.budget
                    ? msg::pairingOverBudget(pairingName(o.lineup, o.against[k]), cost[k], opp.rule.budget)
                    : pairingName(o.lineup, o.against[k]);
    }
    return over;
}

// A null squad means that no squad file was given, and the three squad fields then keep
// SpaceRequest's defaults.
SpaceRequest requestOf(const OptimiseOptions& o, const SquadFile* squad) {
    SpaceRequest r;
    r.mode = o.vary;
    r.total = o.total;
    r.low = o.low;
    r.high = o.high;
    r.balanced = o.balanced;
    r.bench = o.bench;
    if (squad) {
        r.squadGiven = true;
        r.squad = squad->outfield;
        r.keepers = squad->keepers;
    }
    r.varyHardness = o.varyHardness;
    r.hardnessLow = o.hardnessLow;
    r.hardnessHigh = o.hardnessHigh;
    r.hardnessTotal = o.hardnessTotal;
    return r;
}

// The bounds the options give, for the message of an empty space.
std::string boundsGiven(const OptimiseOptions& o) {
    std::string out;
    auto add = [&](bool given, const char* name) {
        if (given) out += (out.empty() ? "" : ", ") + std::string(name);
    };
    bool range = o.hardnessRangeGiven;
    // A range counts as given when a row is narrower than 0..99, so a range spelled out as 0..99
    // is not listed. With high[2] = 40 and a total of 60 the result is "--range, --total".
    for (int r = 0; r < 5; ++r) range = range || o.low[r] > 0 || o.high[r] < 99;
    add(range, "--range");
    add(o.balanced, "--balanced");
    // A negative total stands for "not given", so a total of 0 is still listed.
    add(o.total >= 0, "--total");
    add(o.hardnessTotal >= 0, "--hardness-total");
    add(!o.squadFile.empty(), "--squad");
    return out;
}

// The squad file's players; the error line, or "".
std::string readSquad(const std::string& file, SquadFile& squad) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    errno = 0;
    // An empty file sets the fail bit of `text`, not of `in`, so it passes the check below and
    // reaches the parser as "".
    if (in) text << in.rdbuf();
    if (!in || in.bad()) return msg::cannotReadSquad(file, msg::systemReason());
    if (const std::string e = ParseSquadText(text.str(), squad); !e.empty()) return msg::cannotReadSquad(file, e);
    return "";
}

// The search and its output, for a scenario read and checked.
OptimiseOutput search(const CommandLine& cmd, const Scenario& scenario, const Opposition& opp,
                      const SpaceRequest& space, bool progress, std::ostream& err) {
    const OptimiseOptions& o = cmd.optimise;
    OptimiseRequest request;
    request.space = space;
    request.objective = o.objective;
    request.points = o.points;
    request.top = o.top;
    request.searchBudget = o.searchBudget;
    // Zero or fewer jobs means one for each usable processor. The report's header repeats this
    // rule, so the two must change together.
    request.jobs = cmd.jobs > 0 ? cmd.jobs : platform::usableCpuCount();
    ProgressLine line(err, progress, 0);
    OptimiseHooks hooks;
    // The hook holds `line` by reference, so it may be called only while this function runs.
    hooks.progress = [&line](std::int64_t count, double) {
        line.showText([&](double secs) {
            return std::to_string(count) + " evaluations, " +
                   platform::formatFixed(static_cast<double>(count) / secs, 1) + " evaluations/s";
        });
    };
    OptimiseOutput out;
    // The assignment fills just the OptimiseFindings part of `out`. The members OptimiseOutput
    // adds keep their defaults until RunOptimise sets them.
    static_cast<OptimiseFindings&>(out) = RunOptimiser(scenario.lineup(o.lineup), opp, request, hooks);
    if (!out.outOfMemory) line.finish();  // else main clears the line
    return out;
}

// --into: the best lineup written into slot `into` of the file.
RunResult writeInto(const std::string& file, int into, const Lineup& best) {
    SlotWriteFailure why;
    // Two failures get a fixed reason here, NotRead puts words before the reason the call left in
    // `why`, and NotWritten passes that reason on as it is. The kept copy's place goes into the
    // message too, so that the user can find the new content.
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
    // `loaded` keeps the scenario, so this pointer and the reference `base` hold only as long as
    // it lives.
    const Scenario* scenario = loaded.scenario.get();
    // A copy, because `cmd` is const and the list of opponents is replaced by the resolved one
    // below.
    OptimiseOptions o = cmd.optimise;
    const std::string letter = LineupLetter(o.lineup);
    if (!scenario->lineup(o.lineup).active())
        return RunResult::failed(msg::lineupNotActive(file, letter));
    o.against = opponentsOf(*scenario, o);
    if (o.against.empty())
        return RunResult::failed(msg::noOpponents(file, letter));
    std::vector<Lineup> opponents;
    for (int k : o.against) opponents.push_back(scenario->lineup(k));
    // The last argument says that the optimised lineup plays as the second team (6..8), which
    // decides the order of the two lineups in each pairing.
    Opposition opp = makeOpposition(opponents, scenario->parameters, scenario->matrix, o.lineup > 5);
    // makeOpposition takes no rule, so it must be set here before overBudget and the search use
    // the opposition.
    opp.rule = {cmd.method == ReportMethod::Auto, cmd.budget, cmd.games, cmd.seedGiven ? cmd.seed : kDefaultSeed};
    const Lineup& base = scenario->lineup(o.lineup);
    // Only a method that may not simulate needs this check. It tries the given lineup's own
    // pairings first, so a budget too small for them ends the run before the search starts.
    if (const std::string over = opp.rule.simulateOverBudget ? "" : overBudget(base, opp, o); !over.empty())
        return RunResult::failed(msg::overBudget(cmd.budget, over));
    SquadFile squad;
    if (!o.squadFile.empty())
        if (const std::string e = readSquad(o.squadFile, squad); !e.empty()) return RunResult::failed(e);
    const SpaceRequest space = requestOf(o, o.squadFile.empty() ? nullptr : &squad);
    // Counting first ends a run whose bounds contradict each other with a message that names them,
    // before any search.
    if (countCandidates(makeSearchSpace(base, space)) == 0) return RunResult::failed(msg::noCandidates(boundsGiven(o)));
    // search reads its options from the command line it is given, so it gets a copy that carries
    // the resolved opponents.
    CommandLine c = cmd;
    c.optimise = o;
    OptimiseOutput result = search(c, *scenario, opp, space, progress, err);
    if (result.outOfMemory) return RunResult::noMemory();
    // Row 0 is the given lineup, so fewer than two rows means that no candidate was found. A
    // search that ended early is let through, and its report tells why it stopped.
    if (result.rows.size() < 2 && result.end == OptimiseEnd::Completed)  // a large squad thinned to nothing
        return RunResult::failed(msg::noCandidates(boundsGiven(o)));
    // The values stand in the order of ReportHeader's members, so a member added there needs its
    // value at the same place here.
    result.header = ReportHeader{file,
                                 cmd.seedGiven ? cmd.seed : kDefaultSeed,
                                 cmd.jobs > 0 ? cmd.jobs : platform::usableCpuCount(),
                                 cmd.games,
                                 0.0,
                                 cmd.method == ReportMethod::Auto ? ReportMethod::Auto : ReportMethod::Exact,
                                 cmd.budget,
                                 scenario->parameters,
                                 scenario->matrixFile,
                                 o.points,
                                 cmd.pointsGiven};
    result.varyHardness = o.varyHardness;
    result.file = file;
    result.lineup = o.lineup;
    result.against = o.against;
    result.objective = o.objective;
    result.vary = o.vary;
    result.points = o.points;
    // Cleared so that the reason given below cannot be a leftover from an earlier call.
    errno = 0;
    WriteOptimise(out, cmd.format, result);
    // Text still in the buffer has not met the disk yet. The flush brings a full device to light
    // before the test, and so before --into changes the file.
    out.flush();
    if (!out)
        return RunResult::failed(msg::cannotWrite(msg::systemReason()));
    // Row 1 is the best lineup found. With the given lineup alone in the list there is nothing to
    // save, and the run still counts as done.
    return o.into > 0 && result.rows.size() > 1 ? writeInto(file, o.into, result.rows[1].lineup) : RunResult::done();
}

}  // namespace kb
