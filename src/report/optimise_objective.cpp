/*
 * Values a lineup against a fixed set of opponents by exact computation. makeOpposition builds the
 * opponents' draw tables once, evaluateOutcomes and evaluationCostEstimate build the candidate's
 * at each call, and objectiveValue turns the outcomes into one number. Outcomes are seen from the
 * candidate's side, whichever team it plays for.
 */
#include "report/optimise_objective.h"

#include <algorithm>

#include "exact/exact.h"
#include "sim/sim.h"

namespace kb {

double expectedPoints(const Outcome& o, const PointsRule& rule) {
    return rule.win * o.win + rule.draw * o.draw + rule.loss * o.loss;
}

// Two opponents worth 1.8 and 1.2 points give 1.5 under Points and 1.2 under MinPoints, while Win
// averages the win probabilities. No outcomes give 0, which also avoids a division by zero.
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

double defaultMargin(ObjectiveKind kind) {
    switch (kind) {
        case ObjectiveKind::Points: return 0.01;
        case ObjectiveKind::MinPoints: return 0.04;
        case ObjectiveKind::Win: return 0.004;
    }
    return 0.04;
}

Opposition makeOpposition(std::vector<Lineup> opponents, const SimParameters& params,
                          const DisciplineMatrix& matrix, bool asTeam2) {
    // The tables depend on obfRule, so changing that parameter in a finished Opposition would
    // leave them out of date.
    for (Lineup& l : opponents) buildDrawTable(l, params.obfRule);
    return Opposition{std::move(opponents), params, matrix, asTeam2};
}

namespace {

// Works on a copy, so the caller's candidate keeps its own table.
Lineup prepared(const Lineup& candidate, const Opposition& o) {
    Lineup l = candidate;
    buildDrawTable(l, o.params.obfRule);
    return l;
}

}  // namespace

std::vector<Outcome> evaluateOutcomes(const Lineup& candidate, const Opposition& o) {
    const Lineup me = prepared(candidate, o);
    std::vector<Outcome> out;
    out.reserve(o.opponents.size());
    for (const Lineup& other : o.opponents) {
        if (o.asTeam2) {
            // The first team goes first and the result is from its view, so win and loss are
            // swapped: 0.5, 0.3, 0.2 becomes 0.2, 0.3, 0.5 for the candidate.
            const ExactResult r = exactPairing(other, me, o.params, o.matrix);
            out.push_back({r.loss, r.draw, r.win});
        } else {
            const ExactResult r = exactPairing(me, other, o.params, o.matrix);
            out.push_back({r.win, r.draw, r.loss});
        }
    }
    return out;
}

double evaluationCostEstimate(const Lineup& candidate, const Opposition& o) {
    const Lineup me = prepared(candidate, o);
    double seconds = 0;
    for (const Lineup& other : o.opponents)
        seconds += o.asTeam2 ? exactCostEstimate(other, me, o.params, o.matrix)
                             : exactCostEstimate(me, other, o.params, o.matrix);
    return seconds;
}

}  // namespace kb
