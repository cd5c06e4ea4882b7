// What the report found for one pairing, as numbers: the writers decide how
// they are printed.
#pragma once

#include "exact/exact.h"
#include "model/model.h"
#include "report/options.h"
#include "model/pairing.h"
#include "sim/sim.h"

namespace kb {

struct PairingResult {
    PairingId id;
    bool exact = false;  // computed, not simulated
    int64 games = 0;     // 0 for an exact result
    // Percentages of team 1's wins, the draws and team 1's defeats, and the
    // average regular-time goals per game of each team.
    double win = 0, draw = 0, loss = 0;
    double goals1 = 0, goals2 = 0;
    // Their standard errors (0 for an exact result).
    double seWin = 0, seDraw = 0, seLoss = 0;
    double seGoals1 = 0, seGoals2 = 0;
    // Expected points per game of each team under the points rule, and the
    // percentages of games level after regular time and of games that
    // reach a shoot-out; their standard errors (0 for an exact result).
    double points1 = 0, points2 = 0;
    double level = 0, shootout = 0;
    double sePoints1 = 0, sePoints2 = 0;
    double seLevel = 0, seShootout = 0;
};

// What an exact computation gives beyond the outcome: the level and
// shoot-out shares (fractions 0..1).
struct ExactShares {
    double level = 0, shootout = 0;
};

PairingResult SimulatedResult(PairingId id, const MatchTally& tally, const PointsRule& points = {});
PairingResult ExactPairingResult(PairingId id, const ExactResult& exact, const ExactShares& shares,
                                 const PointsRule& points = {});

}  // namespace kb
