// Prepared sides and the entries of the exact computation.
#include "exact/exact.h"

#include <limits>
#include <memory>
#include <utility>

#include "exact/cost.h"
#include "exact/distributions.h"
#include "exact/pairing.h"
#include "exact/prepared.h"
#include "exact/sides.h"

namespace kb {

namespace exact_detail {

// What prepareExactSide makes of a lineup: the side built up to the
// preparing limit, the moments of its estimate, and what building it in
// full needs.
struct PreparedSide {
    Lineup lineup;
    DisciplineMatrix matrix;
    Side side;
    SideMoments moments;
};

namespace {

// A side is built when prepared only up to this many multisets of sent-off
// players; beyond, it is only counted, and the computation builds it for
// its own pairing.
constexpr double kPrepareLimit = 2e5;

// The side built in full: the prepared one, or one built here.
const Side& fullSide(const PreparedSide& p, const Rules& rules, Side& spare) {
    if (p.side.built) return p.side;
    spare = makeSide(p.lineup, rules, p.matrix, std::numeric_limits<double>::infinity());
    return spare;
}

}  // namespace

const Side& builtSide(const ExactSide& side, const Rules& rules, Side& spare) {
    return fullSide(*side.prepared, rules, spare);
}

double componentCostEstimate(const ExactSide& team1, const ExactSide& team2) {
    const PreparedSide& one = *team1.prepared;
    const PreparedSide& two = *team2.prepared;
    return costEstimate(one.side, one.moments, two.side, two.moments);
}

}  // namespace exact_detail

using namespace exact_detail;

ExactSide prepareExactSide(const Lineup& lineup, const SimParameters& params, const DisciplineMatrix& matrix) {
    auto p = std::make_shared<PreparedSide>();
    p->lineup = lineup;
    p->matrix = matrix;
    p->side = makeSide(lineup, rulesOf(params), matrix, kPrepareLimit);
    p->moments = sideMoments(p->side);
    return ExactSide{std::move(p)};
}

double exactCostEstimate(const ExactSide& team1, const ExactSide& team2, const SimParameters&) {
    const PreparedSide& one = *team1.prepared;
    const PreparedSide& two = *team2.prepared;
    return costEstimate(one.side, one.moments, two.side, two.moments);
}

ExactResult exactPairing(const ExactSide& team1, const ExactSide& team2, const SimParameters& params) {
    const Rules rules = rulesOf(params);
    Side spare1, spare2;
    const Side& one = fullSide(*team1.prepared, rules, spare1);
    const Side& two = fullSide(*team2.prepared, rules, spare2);
    return computePairing(rules, one, two);
}

double exactCostEstimate(const Lineup& team1, const Lineup& team2, const SimParameters& params,
                         const DisciplineMatrix& matrix) {
    return exactCostEstimate(prepareExactSide(team1, params, matrix), prepareExactSide(team2, params, matrix),
                             params);
}

ExactResult exactPairing(const Lineup& team1, const Lineup& team2, const SimParameters& params,
                         const DisciplineMatrix& matrix) {
    return exactPairing(prepareExactSide(team1, params, matrix), prepareExactSide(team2, params, matrix), params);
}

}  // namespace kb
