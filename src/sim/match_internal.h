// The match as the engine plays it, and the probability tests on a draw
// source. playMatches (sim.h) plays it on the program's sources; the tests
// play it on sources of their own.
//
// A draw source gives a draw of 1..n (operator()) and the test
// "draw(n) <= t" on a bound prepared once per run (atMost; atMostIn<n> for
// a bound whose range n is fixed in the code). The sources give the same
// numbers in the same order (the tests add one that answers from a script):
// - PlainSource<Gen>: a local generator, each draw reduced as random.h does;
// - FastSource<Gen>: the same draws, but a test compares the generator's raw
//   32-bit value with the bound instead of reducing it (see Bound). It needs
//   every bound's range to be at least 2, so that every test takes a value.
// Gen is a generator value type with `std::uint32_t next()`: Pcg32Lanes in
// the program, others in the tests.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include "model/model.h"
#include "sim/random.h"
#include "sim/rules.h"
#include "sim/scores.h"
#include "sim/sim.h"

#define KB_INLINE [[gnu::always_inline]] inline

namespace kb::sim_detail {

using kb::MatchRules;

// ---- Generators and draw sources -------------------------------------------
// The program's generator as a value, stepped on two interleaved lanes:
// `now` is the state of the next value and `ahead` the one after it; each
// step computes the state two ahead of `now` with the squared multiplier.
// The values are those of nextRandom32, but a step no longer waits for the
// one just before it, so the match's other work overlaps the generator.
struct Pcg32Lanes {
    static constexpr std::uint64_t kMultiplier2 = random_detail::kMultiplier * random_detail::kMultiplier;
    static constexpr std::uint64_t kIncrement2 =
        random_detail::kIncrement * random_detail::kMultiplier + random_detail::kIncrement;
    std::uint64_t now, ahead;
    static Pcg32Lanes from(std::uint64_t state) {
        return {state, state * random_detail::kMultiplier + random_detail::kIncrement};
    }
    KB_INLINE std::uint32_t next() {
        const std::uint64_t old = now;
        now = ahead;
        ahead = old * kMultiplier2 + kIncrement2;
        return pcgOutput(old);
    }
};

// Lemire's reduction of random.h on any generator: 0..n-1, n >= 1.
template <class Gen>
KB_INLINE std::uint32_t below(Gen& gen, std::uint32_t n) {
    return reduceBelow([&gen] { return gen.next(); }, n);
}

// The test draw(n) <= t. With x the generator's value, a draw is
// (x * n >> 32) + 1, so the test holds exactly when x < ceil(t * 2^32 / n):
// `limit`, 0 for t < 1 and 2^32 for t >= n.
// (The plan structures below have no member initialisers: their makers set
// every member, and a short run should not pay for clearing them first.)
struct Bound {
    std::uint32_t n;
    std::int32_t t;
    std::uint64_t limit;
};

// Without `limit` the bound serves only sources that reduce every draw; it
// then costs no division.
inline Bound makeBound(int n, int t, bool limit = true) {
    Bound b;
    b.n = static_cast<std::uint32_t>(n);
    b.t = t;
    if (t < 1 || !limit)
        b.limit = 0;
    else if (t >= n)
        b.limit = std::uint64_t{1} << 32;
    else
        b.limit = ((static_cast<std::uint64_t>(t) << 32) + b.n - 1) / b.n;
    return b;
}

template <class Gen>
struct PlainSource {
    static constexpr bool kUsesLimits = false;
    Gen gen;
    KB_INLINE int operator()(int n) {
        if (n < 2) return 1;
        return static_cast<int>(below(gen, static_cast<std::uint32_t>(n))) + 1;
    }
    KB_INLINE bool atMost(const Bound& b) { return (*this)(static_cast<int>(b.n)) <= b.t; }
    template <std::uint32_t N>
    KB_INLINE bool atMostIn(const Bound& b) {
        return (*this)(static_cast<int>(N)) <= b.t;
    }
};

// Lemire's rejection check: a value x of range n is taken when
// x * n mod 2^32 is at least 2^32 mod n; only x * n mod 2^32 < n can fail,
// which is all the hot path tests. The rest is cold code, placed apart by
// the compiler; it makes no call, so the generator's state stays in its
// register across it.
template <class Gen>
struct FastSource {
    static constexpr bool kUsesLimits = true;
    Gen gen;
    KB_INLINE std::uint32_t take(std::uint32_t n) {
        std::uint32_t x = gen.next();
        if (x * n < n) [[unlikely]] {
            const std::uint32_t threshold = (0u - n) % n;
            while (x * n < threshold) x = gen.next();
        }
        return x;
    }
    KB_INLINE int operator()(int n) {
        if (n < 2) return 1;
        const auto un = static_cast<std::uint32_t>(n);
        return static_cast<int>((static_cast<std::uint64_t>(take(un)) * un) >> 32) + 1;
    }
    KB_INLINE bool atMost(const Bound& b) { return take(b.n) < b.limit; }
    template <std::uint32_t N>
    KB_INLINE bool atMostIn(const Bound& b) {
        return take(N) < b.limit;
    }
};

// ---- The probability tests on a callable draw -----------------------------
template <class Draw>
KB_INLINE bool penaltyScores(Draw& draw, const MatchRules& r, int k) {
    if (r.penaltyMissPercent > 0 && draw(100) <= r.penaltyMissPercent) return false;
    if (k < 1) return true;
    return k < draw(r.penaltyDie);
}

// The chances of rows a against rows b (the chance rule, sim/rules.h).
KB_INLINE int16 chanceCount(const RowSet& a, const RowSet& b, bool extraTime) {
    int c = attackChances(a[kRowS] - b[kRowV], b[kRowA], extraTime);
    if (a[kRowM] > b[kRowM]) c += midfieldChances(a[kRowM] - b[kRowM], extraTime);
    if (a[kRowV] > b[kRowS]) c += defenceChances(a[kRowV] - b[kRowS], extraTime);
    return static_cast<int16>(c);
}

// ---- What a run of matches prepares once ----------------------------------
// The ranges of the red-card test and of the percent tests (penalty given,
// penalty missed).
inline constexpr std::uint32_t kRedCardRange = 10000;
inline constexpr std::uint32_t kPercentRange = 100;

// The tests against one side's goalkeeper and sweeper row values: the goal
// test of a chance against it and the penalty die against its goalkeeper.
struct Defence {
    int16 keeper, sweeper;
    bool stopsEveryChance;  // keeper >= goalkeeperDie: no draw
    bool emptyGoal;         // keeper < 1: a penalty not missed scores
    Bound shot;             // the chance scores
    Bound keeperHolds;      // the penalty die shows at most the keeper
};

inline Defence makeDefence(const MatchRules& r, int keeper, int sweeper, bool limits) {
    Defence d;
    d.keeper = static_cast<int16>(keeper);
    d.sweeper = static_cast<int16>(sweeper);
    d.stopsEveryChance = keeper >= r.goalkeeperDie;
    d.emptyGoal = keeper < 1;
    d.shot = makeBound(r.dieProduct, shotThreshold(r, keeper, sweeper), limits);
    d.keeperHolds = makeBound(r.penaltyDie, keeper, limits);
    return d;
}

// The defence of a working set: the prepared one while its goalkeeper and
// sweeper are unchanged.
template <class Source>
KB_INLINE const Defence& defenceOf(const MatchRules& r, const RowSet& set, const Defence& prepared, Defence& spare) {
    if (set[kRowT] == prepared.keeper && set[kRowA] == prepared.sweeper) [[likely]]
        return prepared;
    spare = makeDefence(r, set[kRowT], set[kRowA], Source::kUsesLimits);
    return spare;
}

// One side's figures for a run.
struct SidePlan {
    const Lineup* lineup;
    RowSet rows;
    int tableSize;
    int hardness;
    // OBF: the matrix whose column bookingColumn (the side's hardness) gives
    // the bookings (a matrix of zeros when the table is empty), and, for
    // FastSource, the entries that are the empty second half
    // of a doubled player (they stand for the entry before; the other
    // sources look at the table, which costs a short run less).
    const DisciplineMatrix* bookingMatrix;
    int bookingColumn;
    std::uint32_t secondHalves;
    // UN3: one player's red-card test.
    Bound redCard;
    Defence defence;
};

struct MatchPlan {
    MatchRules rules;
    SidePlan side1, side2;
    int chances1, chances2;
    Bound penaltyGiven;  // one test per hardness point
    Bound miss;          // used while rules.penaltyMissPercent > 0
};

inline constexpr DisciplineMatrix kNoBookings{};

inline SidePlan makeSidePlan(const MatchRules& r, const DisciplineMatrix& matrix, const Lineup& l, bool limits) {
    SidePlan s;
    s.lineup = &l;
    s.rows = l.rowValues;
    s.tableSize = tableSize(l);
    s.hardness = l.hardness.total;
    s.bookingMatrix = s.tableSize < 1 ? &kNoBookings : &matrix;
    s.bookingColumn = bookingColumn(l.hardness.total);
    s.secondHalves = 0;
    if (limits)
        for (int k = 1; k < s.tableSize; ++k)
            if (bookedEntry(l, k) != k) s.secondHalves |= std::uint32_t{1} << k;
    s.redCard = makeBound(kRedCardRange, redCardThreshold(r.redCardRate, l.hardness.total), limits);
    s.defence = makeDefence(r, s.rows[kRowT], s.rows[kRowA], limits);
    return s;
}

// FastSource needs every bound's range to be at least 2, so that every test
// takes a value.
inline bool fastBoundsFit(const MatchRules& r) { return r.dieProduct >= 2 && r.penaltyDie >= 2; }

// With `limits` for FastSource; without for the sources that reduce every
// draw.
inline MatchPlan makeMatchPlan(const PairingSetup& setup, bool limits) {
    MatchPlan p;
    p.rules = setup.rules;
    p.side1 = makeSidePlan(p.rules, *setup.matrix, *setup.team1, limits);
    p.side2 = makeSidePlan(p.rules, *setup.matrix, *setup.team2, limits);
    p.chances1 = setup.chances1;
    p.chances2 = setup.chances2;
    p.penaltyGiven = makeBound(kPercentRange, p.rules.penaltyPercent, limits);
    p.miss = makeBound(kPercentRange, p.rules.penaltyMissPercent, limits);
    return p;
}

// ---- The parts of a match --------------------------------------------------
// One sent-off player: the minute draw, then his unplayed share leaves the
// regular set and, with extra time on, his whole value the extra-time set.
template <bool ExtraTime, class Source>
KB_INLINE void sendOff(Source& draw, const DrawEntry& e, RowSet& regular, RowSet& extra, bool& weakened) {
    const int r = e.row;
    if (r < 1 || r > 5) return;
    const int m = draw(kMinutes);
    const int v = e.value;
    const int lost = v - keptValue(r, v, m);
    if (lost > 0) {
        regular[r] = static_cast<int16>(regular[r] - lost);
        regular.total = static_cast<int16>(regular.total - lost);
        weakened = true;
    }
    if constexpr (ExtraTime) {
        extra[r] = static_cast<int16>(extra[r] - v);
        extra.total = static_cast<int16>(extra.total - v);
    }
}

template <bool ExtraTime, class Source>
KB_INLINE void bookings(Source& draw, const SidePlan& side, RowSet& regular, RowSet& extra, bool& weakened) {
    const int n = side.bookingMatrix->at(draw(10), side.bookingColumn);  // 0 or below: no booking
    // The per-match counters of the private table copy, as two bit sets:
    // entries booked at least once and at least twice. The stored table is
    // only read.
    std::uint32_t once = 0, twice = 0;
    for (int b = 0; b < n; ++b) {
        int k = draw(side.tableSize) - 1;
        // The empty second half of a doubled player stands for him.
        // (Bitwise, so that no branch hangs on a random value.)
        if constexpr (Source::kUsesLimits)
            k -= static_cast<int>((side.secondHalves >> k) & 1u);
        else
            k = bookedEntry(*side.lineup, k);
        const std::uint32_t bit = std::uint32_t{1} << k;
        twice |= once & bit;
        once |= bit;
    }
    // Twice booked is sent off, in the order of the table.
    while (twice != 0) {
        const int k = std::countr_zero(twice);
        twice &= twice - 1;
        sendOff<ExtraTime>(draw, side.lineup->drawTable[k], regular, extra, weakened);
    }
}

template <bool ExtraTime, class Source>
KB_INLINE void redCards(Source& draw, const SidePlan& side, RowSet& regular, RowSet& extra, bool& weakened) {
    if (side.hardness == 0) return;
    for (int k = 0; k < side.tableSize; ++k)
        if (draw.template atMostIn<kRedCardRange>(side.redCard)) [[unlikely]]
            sendOff<ExtraTime>(draw, side.lineup->drawTable[k], regular, extra, weakened);
}

// The penalties given for a side's hardness: one test per hardness point.
template <class Source>
KB_INLINE int penaltiesGiven(Source& draw, const Bound& given, int hardness) {
    int n = 0;
    for (int t = 0; t < hardness; ++t) n += draw.template atMostIn<kPercentRange>(given) ? 1 : 0;
    return n;
}

// Goals from `chances` goal tests against a defence; a goalkeeper of
// goalkeeperDie or more stops every chance without a draw.
template <class Source>
KB_INLINE int chanceGoals(Source& draw, int chances, const Defence& d) {
    if (d.stopsEveryChance) return 0;
    int goals = 0;
    for (int c = 0; c < chances; ++c) goals += draw.atMost(d.shot) ? 1 : 0;
    return goals;
}

// A kick: the miss test while misses are on, then, unless the goal is empty,
// the penalty die against the goalkeeper.
template <class Source>
KB_INLINE int penaltyKickGoals(Source& draw, const MatchPlan& p, int kicks, const Defence& d) {
    int goals = 0;
    for (int c = 0; c < kicks; ++c) {
        if (p.rules.penaltyMissPercent > 0 && draw.template atMostIn<kPercentRange>(p.miss)) continue;
        goals += (d.emptyGoal || !draw.atMost(d.keeperHolds)) ? 1 : 0;
    }
    return goals;
}

template <class Draw>
KB_INLINE ShootoutResult shootout(Draw& draw, const MatchRules& rules, int k1, int k2) {
    shootoutKeepers(rules, k1, k2);
    int s1 = 0, s2 = 0;
    for (int pair = 0; pair < 5; ++pair) {
        s2 += penaltyScores(draw, rules, k1) ? 1 : 0;
        s1 += penaltyScores(draw, rules, k2) ? 1 : 0;
    }
    if (s1 == s2 && endlessSuddenDeath(rules, k1, k2)) return ShootoutResult::Undecided;
    for (int pair = 0; s1 == s2 && pair < kMaxSuddenDeathPairs; ++pair) {
        s2 += penaltyScores(draw, rules, k1) ? 1 : 0;
        s1 += penaltyScores(draw, rules, k2) ? 1 : 0;
    }
    if (s1 > s2) return ShootoutResult::Team1;
    if (s1 < s2) return ShootoutResult::Team2;
    return ShootoutResult::Undecided;
}

// The shoot-out of a match in a run, out of line: the source goes in and out
// by value, so that the run's copy never needs an address.
template <class Source>
struct ShootoutRun {
    Source source;
    ShootoutResult result;
};

template <class Source>
[[gnu::noinline]] ShootoutRun<Source> shootoutOn(Source draw, const MatchRules& rules, int k1, int k2) {
    const ShootoutResult r = shootout(draw, rules, k1, k2);
    return {draw, r};
}

// ---- A run of matches -------------------------------------------------------
// The counts of a run; draws are the games that neither side won. Without
// extra time and shoot-out the games level after regular time are the
// draws, and a run fills in `level` at its end.
struct RunCounts {
    int64 team1Wins = 0, team2Wins = 0;
    int64 goals1 = 0, goals2 = 0;
    int64 goals1Squared = 0, goals2Squared = 0;
    int64 level = 0, shootouts = 0;
};

// Where a run's scores go: nowhere (the plain run), or the grids of a
// ScoreCounts, with the scores outside them in its buffer.
struct NoScores {
    static constexpr bool kCounts = false;
    KB_INLINE void regular(int, int) {}
    KB_INLINE void final(int, int) {}
    KB_INLINE bool full() const { return false; }
};

struct ScoreSink {
    static constexpr bool kCounts = true;
    ScoreCounts* counts;
    KB_INLINE void add(ScoreCounts::Grid& grid, bool fin, int g1, int g2) {
        if (static_cast<unsigned>(g1) < kScoreGridSide && static_cast<unsigned>(g2) < kScoreGridSide) [[likely]] {
            ++grid[static_cast<std::size_t>(g1 * kScoreGridSide + g2)];
            return;
        }
        counts->buffer[static_cast<std::size_t>(counts->buffered++)] = {g1, g2, fin};
    }
    KB_INLINE void regular(int g1, int g2) { add(counts->regular, false, g1, g2); }
    KB_INLINE void final(int g1, int g2) { add(counts->final, true, g1, g2); }
    // No room left for the two scores of another match.
    KB_INLINE bool full() const { return counts->buffered > kScoreBufferSize - 2; }
};

// One match. The draws happen in a fixed order: sending-offs of team 1,
// penalties for team 2, sending-offs of team 2, penalties for team 1, team
// 1's chances and penalties, team 2's chances and penalties, then extra
// time and the shoot-out when the match is level.
template <bool Obf, bool ExtraTime, bool Shootout, class Source, class Scores>
KB_INLINE void match(Source& draw, const MatchPlan& p, RunCounts& c, Scores& scores) {
    const SidePlan& s1 = p.side1;
    const SidePlan& s2 = p.side2;
    // The working sets: regular time, and extra time with the shoot-out.
    RowSet r1 = s1.rows, e1 = r1;
    RowSet r2 = s2.rows, e2 = r2;
    bool weakened = false;

    if constexpr (Obf)
        bookings<ExtraTime>(draw, s1, r1, e1, weakened);
    else
        redCards<ExtraTime>(draw, s1, r1, e1, weakened);
    const int p2 = penaltiesGiven(draw, p.penaltyGiven, s1.hardness);
    if constexpr (Obf)
        bookings<ExtraTime>(draw, s2, r2, e2, weakened);
    else
        redCards<ExtraTime>(draw, s2, r2, e2, weakened);
    const int p1 = penaltiesGiven(draw, p.penaltyGiven, s2.hardness);

    // The prepared counts and tests hold for the unchanged lineups. (A
    // sending-off is common: no branch hint here.)
    int c1 = p.chances1, c2 = p.chances2;
    const Defence* d1 = &s1.defence;
    const Defence* d2 = &s2.defence;
    Defence spare1, spare2;
    if (weakened) {
        c1 = sim_detail::chanceCount(r1, r2, false);
        c2 = sim_detail::chanceCount(r2, r1, false);
        d1 = &defenceOf<Source>(p.rules, r1, s1.defence, spare1);
        d2 = &defenceOf<Source>(p.rules, r2, s2.defence, spare2);
    }

    int g1 = chanceGoals(draw, c1, *d2);
    g1 += penaltyKickGoals(draw, p, p1, *d2);
    int g2 = chanceGoals(draw, c2, *d1);
    g2 += penaltyKickGoals(draw, p, p2, *d1);

    // Only regular-time goals count in the sums.
    c.goals1 += g1;
    c.goals2 += g2;
    c.goals1Squared += static_cast<int64>(g1) * g1;
    c.goals2Squared += static_cast<int64>(g2) * g2;
    scores.regular(g1, g2);
    if constexpr (ExtraTime || Shootout) {
        if (g1 == g2) {
            ++c.level;
            if constexpr (ExtraTime) {
                Defence spare;
                g1 += chanceGoals(draw, sim_detail::chanceCount(e1, e2, true), defenceOf<Source>(p.rules, e2, s2.defence, spare));
                g2 += chanceGoals(draw, sim_detail::chanceCount(e2, e1, true), defenceOf<Source>(p.rules, e1, s1.defence, spare));
            }
            if constexpr (ExtraTime) scores.final(g1, g2);
            if constexpr (Shootout) {
                if (g1 == g2) {
                    ++c.shootouts;
                    const ShootoutRun<Source> r = shootoutOn(draw, p.rules, e1[kRowT], e2[kRowT]);
                    draw = r.source;
                    c.team1Wins += r.result == ShootoutResult::Team1 ? 1 : 0;
                    c.team2Wins += r.result == ShootoutResult::Team2 ? 1 : 0;
                    return;
                }
            }
        } else if constexpr (ExtraTime) {
            scores.final(g1, g2);
        }
    }
    c.team1Wins += g1 > g2 ? 1 : 0;
    c.team2Wins += g1 < g2 ? 1 : 0;
}

template <class Source>
struct RunResult {
    Source source;
    RunCounts counts;
    int64 played;  // all games asked for, unless a score buffer filled
};

// `games` matches on a source taken and handed back by value, so that its
// state and the counts stay in registers for the whole run. A run that
// counts scores stops early when the buffer of scores outside the grids
// fills.
template <bool Obf, bool ExtraTime, bool Shootout, class Source, class Scores>
[[gnu::noinline]] RunResult<Source> runOn(Source draw, const MatchPlan& plan, int64 games, Scores scores) {
    const MatchPlan& p = plan;
    RunCounts c;
    int64 n = 0;
    while (n < games) {
        match<Obf, ExtraTime, Shootout>(draw, p, c, scores);
        ++n;
        if constexpr (Scores::kCounts)
            if (scores.full()) [[unlikely]]
                break;
    }
    if constexpr (!ExtraTime && !Shootout) c.level = n - c.team1Wins - c.team2Wins;
    return {draw, c, n};
}

template <class Source, class Scores>
RunResult<Source> runWith(Source draw, const MatchPlan& plan, bool obf, int64 games, Scores s) {
    const bool et = plan.rules.extraTime, so = plan.rules.shootout;
    if (obf) {
        if (et) return so ? runOn<true, true, true>(draw, plan, games, s) : runOn<true, true, false>(draw, plan, games, s);
        return so ? runOn<true, false, true>(draw, plan, games, s) : runOn<true, false, false>(draw, plan, games, s);
    }
    if (et) return so ? runOn<false, true, true>(draw, plan, games, s) : runOn<false, true, false>(draw, plan, games, s);
    return so ? runOn<false, false, true>(draw, plan, games, s) : runOn<false, false, false>(draw, plan, games, s);
}

inline void addCounts(MatchTally& tally, const RunCounts& c, int64 games) {
    tally.games += games;
    tally.team1Wins += c.team1Wins;
    tally.team2Wins += c.team2Wins;
    tally.draws += games - c.team1Wins - c.team2Wins;
    tally.goals1 += c.goals1;
    tally.goals2 += c.goals2;
    tally.goals1Squared += c.goals1Squared;
    tally.goals2Squared += c.goals2Squared;
    tally.level += c.level;
    tally.shootouts += c.shootouts;
}

// All `games` matches, their scores counted when `scores` is given: the
// runs pause where the buffer of large scores fills, and go on from the
// same source after it is emptied, so the draws are those of one run.
template <class Source>
Source run(Source draw, const MatchPlan& plan, bool obf, MatchTally& tally, int64 games, ScoreCounts* scores) {
    if (scores == nullptr) {
        const RunResult<Source> r = runWith(draw, plan, obf, games, NoScores{});
        addCounts(tally, r.counts, games);
        return r.source;
    }
    for (int64 left = games; left > 0;) {
        const RunResult<Source> r = runWith(draw, plan, obf, left, ScoreSink{scores});
        scores->flush();
        addCounts(tally, r.counts, r.played);
        draw = r.source;
        left -= r.played;
    }
    return draw;
}

// playMatches with the plain reduction throughout (also the tests'
// reference for the fast source).
template <class Gen>
void playMatchesPlain(const PairingSetup& setup, Gen& gen, MatchTally& tally, int64 games,
                      ScoreCounts* scores = nullptr) {
    if (games <= 0) return;
    gen = run(PlainSource<Gen>{gen}, makeMatchPlan(setup, false), setup.obfRule, tally, games, scores).gen;
}

// Runs shorter than this (single matches of the screen program's tests and
// tools) are not worth the divisions of FastSource's bounds.
inline constexpr int64 kShortRun = 8;

// playMatches on any generator: FastSource where its bounds fit and pay,
// PlainSource otherwise; both give the numbers of drawUniform.
template <class Gen>
void playMatchesOn(const PairingSetup& setup, Gen& gen, MatchTally& tally, int64 games,
                   ScoreCounts* scores = nullptr) {
    if (games <= 0) return;
    if (games < kShortRun || !fastBoundsFit(setup.rules)) {
        playMatchesPlain(setup, gen, tally, games, scores);
        return;
    }
    gen = run(FastSource<Gen>{gen}, makeMatchPlan(setup, true), setup.obfRule, tally, games, scores).gen;
}

}  // namespace kb::sim_detail
