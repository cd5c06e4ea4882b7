// The engine on the program's global state, for the tests: the probability
// tests and the parts of a match on the current simParameters and
// disciplineMatrix, one match of the program's pairings, and runs of
// matches whose draws the draw hook answers. Every draw goes through
// hookedDraw (support/draw_hook.h), so scripted draws see each of them.
#pragma once

#include <cstdint>

#include "model/model.h"
#include "sim/match_internal.h"
#include "sim/rules.h"
#include "sim/sim.h"
#include "support/draw_hook.h"

namespace kb {

inline MatchRules currentRules() { return rulesFrom(simParameters); }

// ---- Random draws and dice -------------------------------------------------
// shotScores forms the die product itself; a match forms it once.
inline bool shotScores(int16 goalkeeperValue, int16 sweeperValue) {
    sim_detail::HookSource draw;
    const sim_detail::Defence d = sim_detail::makeDefence(currentRules(), goalkeeperValue, sweeperValue, false);
    return sim_detail::chanceGoals(draw, 1, d) > 0;
}

inline bool penaltyScores(int16 goalkeeperValue) {
    sim_detail::HookSource draw;
    return sim_detail::penaltyScores(draw, currentRules(), goalkeeperValue);
}

inline int16 countPenalties(int16 hardness) {
    sim_detail::HookSource draw;
    const sim_detail::Bound given = sim_detail::makeBound(sim_detail::kPercentRange, currentRules().penaltyPercent, false);
    return static_cast<int16>(sim_detail::penaltiesGiven(draw, given, hardness));
}

// UN3 red-card test of one player of a side with this hardness total.
inline bool redCardTest(int16 hardnessTotal) {
    return hookedDraw(10000) <= redCardThreshold(simParameters.redCardRate, hardnessTotal);
}

// ---- The parts of a match --------------------------------------------------
// `regular` and `extra` are the side's working sets (regular time / extra
// time and shoot-out); `weakened` is set when a sending-off lowers the
// regular set. An entry that names no player (row outside 1..5) sends
// nobody off and draws nothing.
inline void applySendingOff(const DrawEntry& entry, RowSet& regular, RowSet& extra, bool& weakened) {
    sim_detail::HookSource draw;
    if (currentRules().extraTime)
        sim_detail::sendOff<true>(draw, entry, regular, extra, weakened);
    else
        sim_detail::sendOff<false>(draw, entry, regular, extra, weakened);
}

// One side's sending-offs under the OBF rule (Obf) or the UN3 rule.
template <bool Obf, bool ExtraTime>
void sendingOffs(const Lineup& lineup, RowSet& regular, RowSet& extra, bool& weakened) {
    sim_detail::HookSource draw;
    const sim_detail::SidePlan side = sim_detail::makeSidePlan(currentRules(), disciplineMatrix, lineup, false);
    if constexpr (Obf)
        sim_detail::bookings<ExtraTime>(draw, side, regular, extra, weakened);
    else
        sim_detail::redCards<ExtraTime>(draw, side, regular, extra, weakened);
}

inline void bookingsObf(const Lineup& lineup, RowSet& regular, RowSet& extra, bool& weakened) {
    if (currentRules().extraTime)
        sendingOffs<true, true>(lineup, regular, extra, weakened);
    else
        sendingOffs<true, false>(lineup, regular, extra, weakened);
}

inline void redCardsUn3(const Lineup& lineup, RowSet& regular, RowSet& extra, bool& weakened) {
    if (currentRules().extraTime)
        sendingOffs<false, true>(lineup, regular, extra, weakened);
    else
        sendingOffs<false, false>(lineup, regular, extra, weakened);
}

// keeper1: team 1's goalkeeper row value (team 2 kicks against it).
inline ShootoutResult playShootout(int16 keeper1, int16 keeper2) {
    sim_detail::HookSource draw;
    return sim_detail::shootout(draw, currentRules(), keeper1, keeper2);
}

// ---- Matches ---------------------------------------------------------------
// `games` matches of the pairing with every draw through hookedDraw: from
// the hook while one is installed, else from the program's random source.
inline void playMatchesThroughHook(const PairingSetup& setup, MatchTally& tally, int64 games,
                                   ScoreCounts* scores = nullptr) {
    if (games <= 0) return;
    sim_detail::run(sim_detail::HookSource{}, sim_detail::makeMatchPlan(setup, false), setup.obfRule, tally, games,
                    scores);
}

// One match of pairing (i, j) of the program, added to stats(i, j), whose
// cached chance counts it uses, on the current parameters and matrix.
inline void playMatch(int i, int j, bool obfRule) {
    PairingStats& rec = stats(i, j);
    PairingSetup setup;
    setup.team1 = &team1(i);
    setup.team2 = &team2(j);
    setup.matrix = &disciplineMatrix;
    setup.rules = currentRules();
    setup.chances1 = rec.chances1;
    setup.chances2 = rec.chances2;
    setup.obfRule = obfRule;
    MatchTally tally;
    playMatchesThroughHook(setup, tally, 1);
    addTally(rec, tally);
}

}  // namespace kb
