/*
 * Turns a candidate lineup into one Outcome per opponent and those outcomes into the single number
 * a search compares. An Opposition is built once with its opponents prepared; each candidate is
 * then prepared and run against them, exactly where the budget allows and otherwise, if the rule
 * permits, by simulation. Results are given from the candidate's side, whichever team it plays as.
 */
#include "optimise/objective.h"

#include <algorithm>

#include "exact/exact.h"
#include "sim/streams.h"
#include "sim/sim.h"

namespace kb {

double expectedPoints(const Outcome& o, const PointsRule& rule) {
    return rule.win * o.win + rule.draw * o.draw + rule.loss * o.loss;
}

// MinPoints takes the worst opponent, the other kinds a plain mean over the opponents: expected
// points of 3 and 1 give 1 for MinPoints and 2 for the mean of points. No outcomes give 0.
double objectiveValue(ObjectiveKind kind, const std::vector<Outcome>& outcomes, const PointsRule& rule) {
    if (outcomes.empty()) return 0;
    double sum = 0;
    double least = expectedPoints(outcomes.front(), rule);
    for (const Outcome& o : outcomes) {
        const double points = expectedPoints(o, rule);
        least = std::min(least, points);
        sum += kind == ObjectiveKind::Win ? o.win : points;
    }
    return kind == ObjectiveKind::MinPoints ? least : sum / static_cast<double>(outcomes.size());
}

// The opponents come by value because their draw tables are built in place. sides[k] belongs to
// opponents[k], and evaluateOutcome relies on that shared index.
Opposition makeOpposition(std::vector<Lineup> opponents, const SimParameters& params,
                          const DisciplineMatrix& matrix, bool asTeam2) {
    std::vector<ExactSide> sides;
    for (Lineup& l : opponents) {
        buildDrawTable(l, params.obfRule);
        sides.push_back(prepareExactSide(l, params, matrix));
    }
    return Opposition{std::move(opponents), params, matrix, asTeam2, std::move(sides), {}};
}

namespace {

// What a simulated match costs, in the exact meter's units, so that the
// search budget holds for simulated pairings too: the report plays 15
// pairings of 10^6 matches in about 0.8 s on one core (27 units a match),
// with room to spare.
constexpr double kSimulatedUnitsPerGame = 40;

Lineup prepared(const Lineup& candidate, const Opposition& o) {
    Lineup l = candidate;
    buildDrawTable(l, o.params.obfRule);
    return l;
}

// Team 1's side goes first, so the candidate moves to second place when it plays as team 2.
double pairingCost(const ExactSide& me, const ExactSide& other, const Opposition& o) {
    return o.asTeam2 ? exactCostEstimate(other, me, o.params) : exactCostEstimate(me, other, o.params);
}

// The outcome of `games` matches against opponent k, from the candidate's
// side.
Outcome simulated(const Lineup& me, std::size_t k, const Opposition& o) {
    const Lineup& other = o.opponents[k];
    const PairingSetup setup = o.asTeam2 ? makePairingSetup(other, me, o.params, o.matrix)
                                         : makePairingSetup(me, other, o.params, o.matrix);
    // The stream depends on the seed and the opponent's index, not on the candidate, so candidates
    // meeting opponent k start from the same random state and a repeated call gives the same
    // figures.
    RandomState random = chunkStream(o.rule.seed, PairingId::fromNumber(static_cast<int>(k)), 0);
    MatchTally t;
    playMatches(setup, random, t, o.rule.games);
    const double n = static_cast<double>(t.games);
    const double win1 = static_cast<double>(t.team1Wins) / n, draw = static_cast<double>(t.draws) / n;
    const double win2 = static_cast<double>(t.team2Wins) / n;
    return o.asTeam2 ? Outcome{win2, draw, win1, false} : Outcome{win1, draw, win2, false};
}

}  // namespace

// The side is made from the stored copy, after its draw table was built; the caller's lineup stays
// unchanged.
PreparedCandidate prepareCandidate(const Lineup& candidate, const Opposition& o) {
    PreparedCandidate c{prepared(candidate, o), {}};
    c.side = prepareExactSide(c.lineup, o.params, o.matrix);
    return c;
}

Outcome evaluateOutcome(const PreparedCandidate& c, std::size_t k, const Opposition& o,
                        const std::atomic<bool>* cancel) {
    const ExactSide& other = o.sides[k];
    const ExactRequest request{o.rule.budget, false, cancel};
    const ExactRun run =
        o.asTeam2 ? computeExact(other, c.side, o.params, request) : computeExact(c.side, other, o.params, request);
    // Tested before completed(), so that a cancelled run is not taken for one over budget and
    // simulated.
    if (run.end == ExactEnd::Cancelled) {
        Outcome none{0, 0, 0, false};
        none.cancelled = true;
        none.units = run.units;
        return none;
    }
    if (!run.completed()) {
        if (!o.rule.simulateOverBudget) {  // no figures: the caller stops at it
            Outcome none{0, 0, 0, false};
            none.overBudget = true;
            none.units = run.units;
            return none;
        }
        Outcome out = simulated(c.lineup, k, o);
        out.overBudget = true;
        // The units spent on the unfinished exact run count too: 1,000 games add 40,000 to them.
        out.units = run.units + kSimulatedUnitsPerGame * static_cast<double>(o.rule.games);
        return out;
    }
    const ExactResult& r = run.outcome;
    // The exact result is in team 1's terms, so win and loss change places for a candidate playing
    // as team 2.
    Outcome out = o.asTeam2 ? Outcome{r.loss, r.draw, r.win} : Outcome{r.win, r.draw, r.loss};
    out.units = run.units;
    return out;
}

// Prepares the candidate once for all opponents and keeps their order; no cancel flag is passed
// on.
std::vector<Outcome> evaluateOutcomes(const Lineup& candidate, const Opposition& o) {
    const PreparedCandidate c = prepareCandidate(candidate, o);
    std::vector<Outcome> out;
    out.reserve(o.opponents.size());
    for (std::size_t k = 0; k < o.opponents.size(); ++k) out.push_back(evaluateOutcome(c, k, o));
    return out;
}

std::vector<double> pairingCostEstimates(const Lineup& candidate, const Opposition& o) {
    const PreparedCandidate c = prepareCandidate(candidate, o);
    std::vector<double> out;
    for (const ExactSide& other : o.sides) out.push_back(pairingCost(c.side, other, o));
    return out;
}

double evaluationCostEstimate(const Lineup& candidate, const Opposition& o) {
    double seconds = 0;
    for (double s : pairingCostEstimates(candidate, o)) seconds += s;
    return seconds;
}

}  // namespace kb
