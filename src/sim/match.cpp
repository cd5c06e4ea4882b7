// One simulated match. The random draws happen in a fixed order:
// sending-offs of team 1, penalties for team 2, sending-offs of team 2,
// penalties for team 1, team 1's chances and penalties, team 2's chances
// and penalties, then extra time and the shoot-out when the match is level.
//
// Everything lives on the stack in small fixed arrays; nothing is allocated.
// The parts are templates over the draw source (sim/random.h), inlined into
// one body per source, so that a match without a hook keeps the random
// state in a register from its first draw to its last.
#include <algorithm>
#include <bit>
#include <cstdint>

#include "sim/match_internal.h"
#include "sim/sim.h"

namespace kb {

namespace {

using sim_detail::MatchRules;

int tableSize(const Lineup& l) { return std::clamp<int>(l.drawCount, 0, kDrawTableSize); }

template <class Draw>
KB_INLINE void sendOff(Draw& draw, const MatchRules& rules, const DrawEntry& e, RowSet& regular, RowSet& extra,
                       bool& weakened) {
    const int r = e.row;
    if (r < 1 || r > 5) return;
    const int m = draw(90);
    const int v = e.value;
    // Field players keep v x m / 90 rounded, halves up; goalkeeper and
    // sweeper the same on half their value, doubled.
    const int kept = (r >= kRowV) ? (m * v + 45) / 90 : 2 * ((m * (v / 2) + 45) / 90);
    const int lost = v - kept;
    if (lost > 0) {
        regular[r] = static_cast<int16>(regular[r] - lost);
        regular.total = static_cast<int16>(regular.total - lost);
        weakened = true;
    }
    if (rules.extraTime) {
        extra[r] = static_cast<int16>(extra[r] - v);
        extra.total = static_cast<int16>(extra.total - v);
    }
}

template <class Draw>
KB_INLINE void bookings(Draw& draw, const MatchRules& rules, const DisciplineMatrix& matrix, const Lineup& l,
                        RowSet& regular, RowSet& extra, bool& weakened) {
    const int row = draw(10);
    const int column = std::clamp<int>(l.hardness.total, 0, 10);
    const int n = matrix.at(row, column);  // 0 or below: no booking

    const int size = tableSize(l);
    if (size < 1) return;  // the bookings fall on nobody
    // The per-match counters of the private table copy, as two bit sets:
    // entries booked at least once and at least twice. The stored table is
    // only read.
    std::uint32_t once = 0, twice = 0;
    for (int b = 0; b < n; ++b) {
        int k = draw(static_cast<int16>(size)) - 1;
        // The empty second half of a doubled player stands for him.
        // (Bitwise, so that no branch hangs on a random value.)
        k -= static_cast<int>(l.drawTable[k].row < 1) & static_cast<int>(k > 0);
        const std::uint32_t bit = std::uint32_t{1} << k;
        twice |= once & bit;
        once |= bit;
    }
    // Twice booked is sent off, in the order of the table.
    while (twice != 0) [[unlikely]] {
        const int k = std::countr_zero(twice);
        twice &= twice - 1;
        sendOff(draw, rules, l.drawTable[k], regular, extra, weakened);
    }
}

template <class Draw>
KB_INLINE void redCards(Draw& draw, const MatchRules& rules, const Lineup& l, RowSet& regular, RowSet& extra,
                        bool& weakened) {
    if (l.hardness.total == 0) return;
    const std::int32_t threshold = static_cast<std::int32_t>(rules.redCardRate) * l.hardness.total;
    const int size = tableSize(l);
    for (int k = 0; k < size; ++k)
        if (draw(10000) <= threshold) [[unlikely]]
            sendOff(draw, rules, l.drawTable[k], regular, extra, weakened);
}

// What a penalty kick against goalkeeper row value k certainly does:
// +1 it always scores, -1 it can never score, 0 it depends on the draws.
int certainKick(const MatchRules& rules, int k) {
    if (rules.penaltyMissPercent >= 100) return -1;  // the miss draw is at most 100
    if (k < 1) return rules.penaltyMissPercent > 0 ? 0 : 1;
    return k >= rules.penaltyDie ? -1 : 0;  // the penalty die never shows more than k
}

template <class Draw>
KB_INLINE ShootoutResult shootout(Draw& draw, const MatchRules& rules, int k1, int k2) {
    if (rules.penaltyMissPercent == 0 && k1 == 0 && k2 == 0) k1 = k2 = rules.penaltyDie / 2;
    int s1 = 0, s2 = 0;
    for (int pair = 0; pair < 5; ++pair) {
        s2 += sim_detail::penaltyScores(draw, rules, k1) ? 1 : 0;
        s1 += sim_detail::penaltyScores(draw, rules, k2) ? 1 : 0;
    }
    // Certain and alike on both sides, a level sudden death never ends.
    const int certain = certainKick(rules, k1);
    if (s1 == s2 && certain != 0 && certain == certainKick(rules, k2)) return ShootoutResult::Undecided;
    for (int pair = 0; s1 == s2 && pair < kMaxSuddenDeathPairs; ++pair) {
        s2 += sim_detail::penaltyScores(draw, rules, k1) ? 1 : 0;
        s1 += sim_detail::penaltyScores(draw, rules, k2) ? 1 : 0;
    }
    if (s1 > s2) return ShootoutResult::Team1;
    if (s1 < s2) return ShootoutResult::Team2;
    return ShootoutResult::Undecided;
}

template <class Draw>
KB_INLINE void match(Draw& draw, const PairingSetup& setup, MatchTally& tally) {
    const MatchRules& rules = setup.rules;
    const Lineup& l1 = *setup.team1;
    const Lineup& l2 = *setup.team2;
    // The working sets: regular time, and extra time with the shoot-out.
    RowSet r1 = l1.rowValues, e1 = r1;
    RowSet r2 = l2.rowValues, e2 = r2;
    bool weakened = false;

    // Sending-offs and penalties, team 1 first.
    if (setup.obfRule)
        bookings(draw, rules, *setup.matrix, l1, r1, e1, weakened);
    else
        redCards(draw, rules, l1, r1, e1, weakened);
    const int p2 = l1.hardness.total > 0 ? sim_detail::countPenalties(draw, rules, l1.hardness.total) : 0;
    if (setup.obfRule)
        bookings(draw, rules, *setup.matrix, l2, r2, e2, weakened);
    else
        redCards(draw, rules, l2, r2, e2, weakened);
    const int p1 = l2.hardness.total > 0 ? sim_detail::countPenalties(draw, rules, l2.hardness.total) : 0;

    // The setup's counts hold for the unchanged lineups.
    int c1 = setup.chances1;
    int c2 = setup.chances2;
    if (weakened) [[unlikely]] {
        c1 = sim_detail::chanceCount(r1, r2, false);
        c2 = sim_detail::chanceCount(r2, r1, false);
    }

    std::int32_t g1 = sim_detail::shotGoals(draw, rules, c1, r2[kRowT], r2[kRowA]);
    g1 += sim_detail::penaltyGoals(draw, rules, p1, r2[kRowT]);
    std::int32_t g2 = sim_detail::shotGoals(draw, rules, c2, r1[kRowT], r1[kRowA]);
    g2 += sim_detail::penaltyGoals(draw, rules, p2, r1[kRowT]);

    // Only regular-time goals count in the sums.
    tally.goals1 += g1;
    tally.goals2 += g2;
    tally.goals1Squared += static_cast<int64>(g1) * g1;
    tally.goals2Squared += static_cast<int64>(g2) * g2;
    tally.games += 1;
    if (g1 != g2) {
        tally.team1Wins += g1 > g2 ? 1 : 0;
        tally.team2Wins += g1 < g2 ? 1 : 0;
        return;
    }

    if (rules.extraTime) {
        const int x1 = sim_detail::chanceCount(e1, e2, true);
        const int x2 = sim_detail::chanceCount(e2, e1, true);
        g1 += sim_detail::shotGoals(draw, rules, x1, e2[kRowT], e2[kRowA]);
        g2 += sim_detail::shotGoals(draw, rules, x2, e1[kRowT], e1[kRowA]);
        if (g1 != g2) {
            tally.team1Wins += g1 > g2 ? 1 : 0;
            tally.team2Wins += g1 < g2 ? 1 : 0;
            return;
        }
    }
    if (rules.shootout) {
        switch (shootout(draw, rules, e1[kRowT], e2[kRowT])) {
            case ShootoutResult::Team1:
                tally.team1Wins += 1;
                return;
            case ShootoutResult::Team2:
                tally.team2Wins += 1;
                return;
            case ShootoutResult::Undecided:
                break;
        }
    }
    tally.draws += 1;
}

}  // namespace

void applySendingOff(const DrawEntry& entry, RowSet& regular, RowSet& extra, bool& weakened) {
    SeamDraws draw;
    sendOff(draw, sim_detail::currentRules(), entry, regular, extra, weakened);
}

void bookingsObf(const Lineup& lineup, RowSet& regular, RowSet& extra, bool& weakened) {
    SeamDraws draw;
    bookings(draw, sim_detail::currentRules(), disciplineMatrix, lineup, regular, extra, weakened);
}

void redCardsUn3(const Lineup& lineup, RowSet& regular, RowSet& extra, bool& weakened) {
    SeamDraws draw;
    redCards(draw, sim_detail::currentRules(), lineup, regular, extra, weakened);
}

ShootoutResult playShootout(int16 keeper1, int16 keeper2) {
    SeamDraws draw;
    return shootout(draw, sim_detail::currentRules(), keeper1, keeper2);
}

MatchRules rulesFrom(const SimParameters& p) {
    MatchRules r;
    r.goalkeeperDie = p.goalkeeperDie;
    r.sweeperDie = p.sweeperDie;
    r.dieProduct = static_cast<int16>(p.goalkeeperDie * p.sweeperDie);
    r.penaltyDie = p.penaltyDie;
    r.penaltyPercent = p.penaltyPercent;
    r.penaltyMissPercent = p.penaltyMissPercent;
    r.redCardRate = p.redCardRate;
    r.extraTime = p.extraTime;
    r.shootout = p.shootout;
    return r;
}

PairingSetup makePairingSetup(const Lineup& team1, const Lineup& team2, const SimParameters& parameters,
                              const DisciplineMatrix& matrix) {
    PairingSetup s;
    s.team1 = &team1;
    s.team2 = &team2;
    s.matrix = &matrix;
    s.rules = rulesFrom(parameters);
    s.chances1 = chanceCount(team1.rowValues, team2.rowValues, false);
    s.chances2 = chanceCount(team2.rowValues, team1.rowValues, false);
    s.obfRule = parameters.obfRule;
    return s;
}

MatchTally& MatchTally::operator+=(const MatchTally& o) {
    games += o.games;
    team1Wins += o.team1Wins;
    draws += o.draws;
    team2Wins += o.team2Wins;
    goals1 += o.goals1;
    goals2 += o.goals2;
    goals1Squared += o.goals1Squared;
    goals2Squared += o.goals2Squared;
    return *this;
}

void playMatches(const PairingSetup& setup, RandomState& random, MatchTally& tally, int64 games) {
    if (drawHook != nullptr) [[unlikely]] {
        SeamDraws draw;
        for (int64 n = 0; n < games; ++n) match(draw, setup, tally);
        return;
    }
    // State and counters in locals, so that they stay in registers.
    LocalDraws draw{random.state};
    MatchTally t = tally;
    for (int64 n = 0; n < games; ++n) match(draw, setup, t);
    tally = t;
    random.state = draw.state;
}

void addTally(PairingStats& record, const MatchTally& tally) {
    record.games += static_cast<int32>(tally.games);
    record.team1Wins += static_cast<int32>(tally.team1Wins);
    record.draws += static_cast<int32>(tally.draws);
    record.team2Wins += static_cast<int32>(tally.team2Wins);
    record.goals1 += tally.goals1;
    record.goals2 += tally.goals2;
}

void playMatch(int i, int j, bool obfRule) {
    PairingStats& rec = stats(i, j);
    PairingSetup setup;
    setup.team1 = &team1(i);
    setup.team2 = &team2(j);
    setup.matrix = &disciplineMatrix;
    setup.rules = sim_detail::currentRules();
    setup.chances1 = rec.chances1;
    setup.chances2 = rec.chances2;
    setup.obfRule = obfRule;
    MatchTally tally;
    playMatches(setup, randomState, tally, 1);
    addTally(rec, tally);
}

}  // namespace kb
