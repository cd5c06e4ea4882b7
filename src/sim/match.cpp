// The entry of the engine: a run of matches on explicit state. The match
// itself is in sim/match_internal.h.
//
// Everything lives on the stack in small fixed arrays; nothing is allocated.
#include <cstdint>

#include "sim/match_internal.h"
#include "sim/sim.h"

namespace kb {

// Copies the rule values, so changing the parameters later does not affect a setup already made.
MatchRules rulesFrom(const SimParameters& p) {
    MatchRules r;
    r.goalkeeperDie = p.goalkeeperDie;
    r.sweeperDie = p.sweeperDie;
    // The product is the range of the goal test and must fit int16, as 28 * 30 = 840 does; below 2
    // the run falls back to PlainSource.
    r.dieProduct = static_cast<int16>(p.goalkeeperDie * p.sweeperDie);
    r.penaltyDie = p.penaltyDie;
    r.penaltyPercent = p.penaltyPercent;
    r.penaltyMissPercent = p.penaltyMissPercent;
    r.redCardRate = p.redCardRate;
    r.extraTime = p.extraTime;
    r.shootout = p.shootout;
    return r;
}

// The setup keeps pointers to both lineups and the matrix, so these must outlive it.
PairingSetup makePairingSetup(const Lineup& team1, const Lineup& team2, const SimParameters& parameters,
                              const DisciplineMatrix& matrix) {
    PairingSetup s;
    s.team1 = &team1;
    s.team2 = &team2;
    s.matrix = &matrix;
    s.rules = rulesFrom(parameters);
    // Regular-time chances of the unchanged lineups; a match recounts them only after a
    // sending-off has weakened a side.
    s.chances1 = chanceCount(team1.rowValues, team2.rowValues, false);
    s.chances2 = chanceCount(team2.rowValues, team1.rowValues, false);
    s.obfRule = parameters.obfRule;
    return s;
}

// Each field is a plain sum over games, squares included, so the tallies of separate runs add up
// to that of one joined run.
MatchTally& MatchTally::operator+=(const MatchTally& o) {
    games += o.games;
    team1Wins += o.team1Wins;
    draws += o.draws;
    team2Wins += o.team2Wins;
    goals1 += o.goals1;
    goals2 += o.goals2;
    goals1Squared += o.goals1Squared;
    goals2Squared += o.goals2Squared;
    level += o.level;
    shootouts += o.shootouts;
    return *this;
}

void playMatches(const PairingSetup& setup, RandomState& random, MatchTally& tally, int64 games,
                 ScoreCounts* scores) {
    auto gen = sim_detail::Pcg32Lanes::from(random.state);
    sim_detail::playMatchesOn(setup, gen, tally, games, scores);
    // Without this write-back the next call would repeat the same draws; `ahead` is derived again
    // from `now`.
    random.state = gen.now;
}

// Level games, shoot-outs and squared sums are not carried over.
void addTally(PairingStats& record, const MatchTally& tally) {
    record.games += static_cast<int32>(tally.games);
    record.team1Wins += static_cast<int32>(tally.team1Wins);
    record.draws += static_cast<int32>(tally.draws);
    record.team2Wins += static_cast<int32>(tally.team2Wins);
    record.goals1 += tally.goals1;
    record.goals2 += tally.goals2;
}

}  // namespace kb
