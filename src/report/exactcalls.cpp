/*
 * Turns a scenario into prepared sides and answers questions about single pairings from them:
 * cost, outcome, shares and score rows. PrepareExactSides comes first; its result keeps a pointer
 * to the scenario, whose parameters the later calls read, so the scenario must stay in place and
 * unchanged. ComputeExactFigures then runs outcome, shares and scores in that order and ends with
 * nullopt at the first one that gives nothing.
 */
#include "report/exactcalls.h"

#include <utility>

#include "exact/scores.h"

namespace kb {

namespace {

// Lineup k goes to index k - 1. The entry of an inactive lineup is not touched, so it stays as the
// caller handed it in.
void prepareAll(const Scenario& scenario, const SimParameters& params, std::array<ExactSide, 8>& sides) {
    for (int k = 1; k <= 8; ++k)
        if (scenario.lineup(k).active())
            sides[static_cast<std::size_t>(k - 1)] = prepareExactSide(scenario.lineup(k), params, scenario.matrix);
}

}  // namespace

ExactSides PrepareExactSides(const Scenario& scenario) {
    ExactSides out;
    out.scenario = &scenario;
    const SimParameters& p = scenario.parameters;
    prepareAll(scenario, p, out.sides);
    // Both start as full copies, so they differ from the scenario's parameters in nothing but the
    // flags cleared below.
    out.regularOnly = out.withoutShootout = p;
    out.regularOnly.extraTime = out.regularOnly.shootout = false;
    out.withoutShootout.shootout = false;
    // These two conditions mirror the branches of sharesOf: with extra time alone only
    // regularSides is filled, with both flags withoutShootoutSides too. Narrowing one here would
    // leave sharesOf reading sides that were not prepared.
    if (p.extraTime || p.shootout) prepareAll(scenario, out.regularOnly, out.regularSides);
    if (p.extraTime && p.shootout) prepareAll(scenario, out.withoutShootout, out.withoutShootoutSides);
    return out;
}

namespace {

const ExactSide& sideOf(const ExactSides& sides, int lineupNumber) {
    return sides.sides[static_cast<std::size_t>(lineupNumber - 1)];
}

}  // namespace

double ExactCost(const ExactSides& sides, PairingId id) {
    return exactCostEstimate(sideOf(sides, id.lineup1()), sideOf(sides, id.lineup2()), sides.scenario->parameters);
}

std::optional<ExactResult> ComputeExact(const ExactSides& sides, PairingId id, double budget) {
    return exactPairingWithin(sideOf(sides, id.lineup1()), sideOf(sides, id.lineup2()), sides.scenario->parameters,
                              budget);
}

namespace {

// Both maxima are included: max1 = 2 and max2 = 1 give 3 x 2 = 6 rows, goals2 running fastest. An
// empty grid adds no row.
void addGrid(std::vector<ScoreRow>& rows, PairingId id, ScorePhase phase, const ScoreGrid& grid) {
    if (grid.empty()) return;
    for (int g1 = 0; g1 <= grid.max1; ++g1)
        for (int g2 = 0; g2 <= grid.max2; ++g2) rows.push_back({id, phase, g1, g2, grid.at(g1, g2), true});
}

// The exact module's score distributions of the pairing.
std::optional<ExactPairingFigures> exactScoreFigures(const ExactSides& sides, PairingId id, double budget) {
    const std::optional<ExactScores> e =
        exactScores(sideOf(sides, id.lineup1()), sideOf(sides, id.lineup2()), sides.scenario->parameters, budget);
    if (!e) return std::nullopt;
    ExactPairingFigures f{e->outcome, {e->level, e->shootout}, {}};
    addGrid(f.scores, id, ScorePhase::Regular, e->regular);
    addGrid(f.scores, id, ScorePhase::Final, e->finalScore);
    return f;
}

}  // namespace

namespace {

// The draw share of the pairing on other sides and parameters.
std::optional<double> drawsOf(const std::array<ExactSide, 8>& sides, const SimParameters& params, PairingId id,
                              double budget) {
    // Indexed directly because sideOf reads only the sides prepared under the scenario's own
    // parameters. The sides and params passed in must belong to the same preparation.
    const std::optional<ExactResult> r = exactPairingWithin(sides[static_cast<std::size_t>(id.lineup1() - 1)],
                                                            sides[static_cast<std::size_t>(id.lineup2() - 1)],
                                                            params, budget);
    if (!r) return std::nullopt;
    return r->draw;
}

// The level and shoot-out shares: without extra time and shoot-out the
// level games are the draws; otherwise the level share is the draw share
// under regular time alone, and the shoot-out share the level share
// (without extra time) or the draw share without the shoot-out.
std::optional<ExactShares> sharesOf(const ExactSides& sides, PairingId id, const ExactResult& outcome,
                                    double budget) {
    const SimParameters& p = sides.scenario->parameters;
    if (!p.extraTime && !p.shootout) return ExactShares{outcome.draw, 0.0};
    const std::optional<double> level = drawsOf(sides.regularSides, sides.regularOnly, id, budget);
    if (!level) return std::nullopt;
    if (!p.shootout) return ExactShares{*level, 0.0};
    // Without extra time a level game goes straight to the shoot-out, so a level share of 0.25
    // gives {0.25, 0.25} without a further computation.
    if (!p.extraTime) return ExactShares{*level, *level};
    // Extra time can decide some of the level games: 0.25 level after regular time and 0.15 still
    // drawn after extra time give {0.25, 0.15}.
    const std::optional<double> shootout = drawsOf(sides.withoutShootoutSides, sides.withoutShootout, id, budget);
    if (!shootout) return std::nullopt;
    return ExactShares{*level, *shootout};
}

}  // namespace

std::optional<ExactPairingFigures> ComputeExactFigures(const ExactSides& sides, PairingId id, bool withScores,
                                                       double budget) {
    const std::optional<ExactResult> outcome = ComputeExact(sides, id, budget);
    if (!outcome) return std::nullopt;
    const std::optional<ExactShares> shares = sharesOf(sides, id, *outcome, budget);
    if (!shares) return std::nullopt;
    ExactPairingFigures f{*outcome, *shares, {}};
    if (withScores) {
        // Only the score rows are taken from this result; outcome and shares stay those computed
        // above. Without a distribution the whole result is dropped, not returned with empty
        // scores.
        std::optional<ExactPairingFigures> scored = exactScoreFigures(sides, id, budget);
        if (!scored) return std::nullopt;
        f.scores = std::move(scored->scores);
    }
    return f;
}

}  // namespace kb
