// Prepared sides and the entries of the exact computation.
#include "exact/exact.h"

#include <limits>
#include <memory>
#include <utility>

#include "exact/cost.h"
#include "exact/distributions.h"
#include "exact/pairing.h"
#include "exact/prepared.h"
#include "exact/scores.h"
#include "exact/sides.h"
#include "exact/un3.h"
#include "exact/work.h"

namespace kb {

namespace exact_detail {

// What prepareExactSide makes of a lineup: the side built as far as
// preparing allows and the moments of its estimate, or (UN3 with extra
// time) its rows.
struct PreparedSide {
    Lineup lineup;
    DisciplineMatrix matrix;
    Side side;
    SideMoments moments;
    Un3Side rows;
};

namespace {

// Preparing a side builds it only up to this many multisets of sent-off
// players and this many units of work (about a millisecond); beyond, it is
// only counted, and the computation builds it for its own pairing.
constexpr double kPrepareLimit = 2e5;
constexpr double kPrepareUnits = 4e5;

// The side built in full: the prepared one, or one built here.
const Side* fullSide(const PreparedSide& p, const Rules& rules, Side& spare, WorkMeter& meter) {
    if (p.side.built) return &p.side;
    spare = makeSide(p.lineup, rules, p.matrix, std::numeric_limits<double>::infinity(), meter);
    return spare.built ? &spare : nullptr;
}

const Un3Side* fullRows(const PreparedSide& p, const Rules& rules, Un3Side& spare, WorkMeter& meter) {
    if (p.rows.built) return &p.rows;
    spare = un3Rows(p.lineup, rules, meter);
    return spare.built ? &spare : nullptr;
}

// Under UN3 with extra time every row is one joint law of its regular and
// extra-time values and the rows are the shorter way; elsewhere the walk
// over the components of both sides.
bool byRows(const Rules& rules) { return !rules.obf && rules.extraTime; }

PairingFigures compute(const PreparedSide& one, const PreparedSide& two, const Rules& rules, WorkMeter& meter) {
    if (!byRows(rules)) {
        Side spare1, spare2;
        const Side* a = fullSide(one, rules, spare1, meter);
        const Side* b = a != nullptr ? fullSide(two, rules, spare2, meter) : nullptr;
        return b != nullptr ? computePairing(rules, *a, *b, meter) : PairingFigures{};
    }
    Un3Side spare1, spare2;
    const Un3Side* a = fullRows(one, rules, spare1, meter);
    const Un3Side* b = a != nullptr ? fullRows(two, rules, spare2, meter) : nullptr;
    return b != nullptr ? un3Pairing(rules, *a, *b, meter) : PairingFigures{};
}

// Under UN3 with extra time: the score grids from the rows, with the
// outcome from the same computation (or, where the grids come from the
// lanes of the goals, from the rows' own; the shoot-out won by team 1 is
// then the win less the final grid's wins after regular or extra time).
void rowScores(const PreparedSide& one, const PreparedSide& two, const Rules& rules, WorkMeter& meter,
               ExactRun& run) {
    Un3Side spare1, spare2;
    const Un3Side* a = fullRows(one, rules, spare1, meter);
    const Un3Side* b = a != nullptr ? fullRows(two, rules, spare2, meter) : nullptr;
    if (b == nullptr) return;
    Un3ScoreGrids s;
    if (!un3Scores(rules, *a, *b, meter, s)) return;
    if (!s.figured) s.figures = un3Pairing(rules, *a, *b, meter);
    if (meter.stopped) return;
    const PairingFigures& f = s.figures;
    run.outcome = f.outcome;
    run.level = f.level;
    run.shootout = f.shootout;
    run.regular = scoreGridOf(s.regular);
    run.finalScore = scoreGridOf(s.final);
    if (!rules.shootout) return;
    if (s.figured) {
        run.shootoutWin = s.shootoutWin;
        return;
    }
    double ahead = 0;
    for (int x = 0; x <= run.finalScore.max1; ++x)
        for (int y = 0; y < x && y <= run.finalScore.max2; ++y) ahead += run.finalScore.at(x, y);
    run.shootoutWin = f.outcome.win - ahead;
}

// What the request is expected to cost, in seconds.
double estimateOf(const ExactSide& team1, const ExactSide& team2, const SimParameters& params, const Rules& rules,
                  bool scores) {
    if (scores && byRows(rules)) return exactCostEstimate(team1, team2, params) * kRowScoresCostFactor;
    if (scores) return componentCostEstimate(team1, team2, rules) * kScoresCostFactor;
    return exactCostEstimate(team1, team2, params);
}

}  // namespace

const Side* builtSide(const ExactSide& side, const Rules& rules, Side& spare, WorkMeter& meter) {
    return fullSide(*side.prepared, rules, spare, meter);
}

double componentCostEstimate(const ExactSide& team1, const ExactSide& team2, const Rules& rules) {
    const PreparedSide& one = *team1.prepared;
    const PreparedSide& two = *team2.prepared;
    // Sides prepared as rows have no components to estimate.
    if (byRows(rules)) return std::numeric_limits<double>::infinity();
    return secondsOf(costCounts(rules, one.lineup, one.side, one.moments, two.lineup, two.side, two.moments));
}

CostCounts costCountsOf(const ExactSide& team1, const ExactSide& team2, const Rules& rules) {
    const PreparedSide& one = *team1.prepared;
    const PreparedSide& two = *team2.prepared;
    if (byRows(rules)) return un3Counts(rules, one.lineup, one.rows, two.lineup, two.rows);
    return costCounts(rules, one.lineup, one.side, one.moments, two.lineup, two.side, two.moments);
}

}  // namespace exact_detail

using namespace exact_detail;

ExactSide prepareExactSide(const Lineup& lineup, const SimParameters& params, const DisciplineMatrix& matrix) {
    auto p = std::make_shared<PreparedSide>();
    p->lineup = lineup;
    p->matrix = matrix;
    const Rules rules = rulesOf(params);
    WorkMeter meter;
    meter.limit = kPrepareUnits;
    if (!byRows(rules)) {
        p->side = makeSide(lineup, rules, matrix, kPrepareLimit, meter);
        p->moments = sideMoments(p->side);
    } else {
        p->rows = un3Rows(lineup, rules, meter);
    }
    return ExactSide{std::move(p)};
}

double exactCostEstimate(const ExactSide& team1, const ExactSide& team2, const SimParameters& params) {
    return secondsOf(costCountsOf(team1, team2, rulesOf(params)));
}

ExactRun computeExact(const ExactSide& team1, const ExactSide& team2, const SimParameters& params,
                      const ExactRequest& request) {
    const Rules rules = rulesOf(params);
    ExactRun run;
    const bool limited = request.budget < std::numeric_limits<double>::infinity();
    if (limited && !(estimateOf(team1, team2, params, rules, request.scores) < kExactRefusalFactor * request.budget)) {
        run.end = ExactEnd::Budget;
        run.refused = true;
        return run;
    }
    WorkMeter meter = WorkMeter::forSeconds(request.budget);
    meter.cancel = request.cancel;
    meter.tally = request.tally;
    meter.spend(kCallStep * 1);
    if (request.scores && byRows(rules)) {
        rowScores(*team1.prepared, *team2.prepared, rules, meter, run);
    } else if (request.scores) {
        Side spare1, spare2;
        const Side* one = builtSide(team1, rules, spare1, meter);
        const Side* two = one != nullptr ? builtSide(team2, rules, spare2, meter) : nullptr;
        if (two != nullptr) scoreComputation(rules, *one, *two, meter, run);
    } else {
        const PairingFigures f = compute(*team1.prepared, *team2.prepared, rules, meter);
        run.outcome = f.outcome;
        run.level = f.level;
        run.shootout = f.shootout;
    }
    run.units = meter.used;
    if (meter.stopped)
        run.end = meter.cancelled ? ExactEnd::Cancelled : meter.outOfMemory ? ExactEnd::Memory : ExactEnd::Budget;
    return run;
}

double exactCostEstimate(const Lineup& team1, const Lineup& team2, const SimParameters& params,
                         const DisciplineMatrix& matrix) {
    return exactCostEstimate(prepareExactSide(team1, params, matrix), prepareExactSide(team2, params, matrix),
                             params);
}

ExactRun computeExact(const Lineup& team1, const Lineup& team2, const SimParameters& params,
                      const DisciplineMatrix& matrix, const ExactRequest& request) {
    return computeExact(prepareExactSide(team1, params, matrix), prepareExactSide(team2, params, matrix), params,
                        request);
}

}  // namespace kb
