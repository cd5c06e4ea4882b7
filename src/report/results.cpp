#include "report/results.h"

#include "report/simrun.h"

namespace kb {

PairingResult SimulatedResult(PairingId id, const MatchTally& t) {
    const double g = t.games > 0 ? static_cast<double>(t.games) : 1.0;
    PairingResult r;
    r.id = id;
    r.games = t.games;
    r.win = 100.0 * static_cast<double>(t.team1Wins) / g;
    r.draw = 100.0 * static_cast<double>(t.draws) / g;
    r.loss = 100.0 * static_cast<double>(t.team2Wins) / g;
    r.goals1 = static_cast<double>(t.goals1) / g;
    r.goals2 = static_cast<double>(t.goals2) / g;
    r.seWin = percentError(t.team1Wins, t.games);
    r.seDraw = percentError(t.draws, t.games);
    r.seLoss = percentError(t.team2Wins, t.games);
    r.seGoals1 = averageError(t.goals1, t.goals1Squared, t.games);
    r.seGoals2 = averageError(t.goals2, t.goals2Squared, t.games);
    return r;
}

PairingResult ExactPairingResult(PairingId id, const ExactResult& e) {
    PairingResult r;
    r.id = id;
    r.exact = true;
    r.win = 100.0 * e.win;
    r.draw = 100.0 * e.draw;
    r.loss = 100.0 * e.loss;
    r.goals1 = e.goals1;
    r.goals2 = e.goals2;
    return r;
}

}  // namespace kb
