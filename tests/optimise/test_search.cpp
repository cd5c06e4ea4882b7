// The search against an exhaustive search written here, on small spaces
// under both rules, with and without extra time, for each objective and
// for player assignments; and the properties of a rows search of the
// usual lineups: never worse than the given lineup or a one-point move from
// it, within the space, the same for any number of threads, and team 2's
// answer that of the swapped search.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <thread>

#include "optimise/search.h"
#include "optimise/optimise_support.h"

namespace kb {
namespace {

using test::memoAgainst;
using test::MemoOutcomes;
using test::usual;
using test::exhaustiveRanking;
using test::expectSameTop;

// Lineups without hardness: under UN3 with extra time nobody can be sent
// off, which keeps the exact computation fast there.
const support::Figures kLight[3] = {
    {14, 6, {7, 7, 6}, {9, 9, 8}, {11, 10, 10}, {0, 0, 0, 0, 0}, {0, 0, 2, 0, 2}},
    {12, 4, {9, 9, 8}, {10, 10, 9}, {12, 12}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 1}},
    {11, 3, {9, 8, 8}, {11, 10}, {13, 12, 10}, {0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}},
};

// The second and third light lineups are the opponents; the first is left as the one to be varied.
MemoOutcomes lightMemo(const SimParameters& p) {
    return MemoOutcomes{
        makeOpposition({support::build(kLight[1]), support::build(kLight[2])}, p, test::defaultMatrix(), false),
        {},
        0};
}

// The limits have five entries: goalkeeper, sweeper, then the rows V, M and S.
struct SmallCase {
    const char* name;
    bool obf, extraTime, light;
    int lineup;  // of the usual ones (light: the first light one)
    VaryMode mode;
    RowPoint low, high;
    bool balanced;
};

// The vms cases leave goalkeeper and sweeper open at 0 to 99. The rows case limits all five values
// to stay small: 4 x 4 x 5 x 5 x 5 = 2000 points, before those with a different total drop out.
const SmallCase kSmall[] = {
    {"obf vms", true, false, false, 1, VaryMode::Vms, {0, 0, 18, 22, 28}, {99, 99, 28, 32, 40}, false},
    {"obf et vms balanced", true, true, false, 1, VaryMode::Vms, {0, 0, 14, 20, 26}, {99, 99, 30, 34, 44}, true},
    {"un3 vms", false, false, false, 1, VaryMode::Vms, {0, 0, 21, 24, 31}, {99, 99, 26, 30, 37}, false},
    {"un3 et vms", false, true, true, 1, VaryMode::Vms, {0, 0, 18, 22, 28}, {99, 99, 28, 32, 40}, false},
    {"obf rows", true, false, false, 1, VaryMode::Rows, {13, 5, 22, 25, 32}, {16, 8, 26, 29, 36}, false},
    // Lineup b has no sweeper: in vms mode it keeps none.
    {"obf vms without sweeper", true, false, false, 2, VaryMode::Vms, {0, 0, 29, 25, 30}, {99, 99, 37, 33, 38}, false},
};

class SmallSpaces : public ::testing::TestWithParam<SmallCase> {};

TEST_P(SmallSpaces, EachObjectiveAsTheExhaustiveSearch) {
    const SmallCase& c = GetParam();
    const SimParameters p = test::rules(c.obf, c.extraTime);
    // One memo serves all three objectives and both methods, so the six searches and the rankings
    // compute a lineup's outcomes only once.
    MemoOutcomes memo = c.light ? lightMemo(p) : memoAgainst({6, 7, 8}, p);
    SpaceRequest req;
    req.mode = c.mode;
    req.low = c.low;
    req.high = c.high;
    req.balanced = c.balanced;
    const SearchSpace space = makeSearchSpace(c.light ? support::build(kLight[0]) : usual(c.lineup), req);
    // Guards the case itself: with limits so tight that hardly anything is left, the top three
    // would prove little.
    ASSERT_GT(countCandidates(space), 20);
    for (ObjectiveKind kind : {ObjectiveKind::Points, ObjectiveKind::MinPoints, ObjectiveKind::Win}) {
        const BatchObjective f = memo.objective(kind);
        const auto ranked = exhaustiveRanking(space, f);
        // On spaces this small Auto is expected to enumerate. Branch and bound has to reach the
        // same three lineups, in the same order, by its bounds.
        for (SearchMethod method : {SearchMethod::Auto, SearchMethod::BranchAndBound}) {
            SearchSettings s;
            s.top = 3;
            s.method = method;
            s.leafSize = 2;  // small boxes: the bounds have to do the work
            const SearchResult r = runSearch(space, f, s);
            expectSameTop(r, ranked, s.top, c.name);
            EXPECT_TRUE(r.certified);
            EXPECT_EQ(r.exhaustive, method == SearchMethod::Auto);
            // Branch and bound must also report the size of the whole space, not just the part it
            // evaluated.
            EXPECT_EQ(r.feasible, static_cast<std::int64_t>(ranked.size()));
        }
    }
}

// GoogleTest allows only letters, digits and underscores in these names, so "obf vms" becomes
// "obf_vms". A new case needs a unique name without other special characters.
INSTANTIATE_TEST_SUITE_P(Optimise, SmallSpaces, ::testing::ValuesIn(kSmall), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (ch == ' ') ch = '_';
    return n;
});

TEST(OptimiseSearch, PlayersWithABenchOfTwoAsTheExhaustiveSearch) {
    for (bool obf : {true, false}) {
        MemoOutcomes memo = lightMemo(test::rules(obf, true));
        // The players on the field lie within the limits set below: 9 + 8 = 17 in 14 to 30, 10 in
        // 8 to 24, and 12 + 11 = 23 in 20 to 36. The bench of 7 and 9 supplies the exchanges.
        const Lineup base = support::build({12, 5, {9, 8}, {10}, {12, 11}, {0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}});
        SpaceRequest req;
        req.mode = VaryMode::Players;
        req.bench = {7, 9};
        req.low = {0, 0, 14, 8, 20};
        req.high = {99, 99, 30, 24, 36};
        req.balanced = true;
        const SearchSpace space = makeSearchSpace(base, req);
        ASSERT_GT(countCandidates(space), 100);
        const BatchObjective f = memo.objective(ObjectiveKind::Points);
        SearchSettings s;
        s.top = 2;
        // The method is left at its default, and the search is expected to enumerate by its own
        // choice.
        const SearchResult r = runSearch(space, f, s);
        expectSameTop(r, exhaustiveRanking(space, f), s.top, obf ? "OBF" : "UN3");
        EXPECT_TRUE(r.certified && r.exhaustive);
        EXPECT_TRUE(withinSpace(space, r.best[0].lineup));
    }
}

// Where a draw is worth more than a win no bound holds: a space too large
// for the budget is climbed, labelled so and never certified; one that
// fits is enumerated, even when a branch and bound is asked for.
TEST(OptimiseSearch, WhereTheBoundsFailOnlyAnEnumerationIsCertified) {
    MemoOutcomes memo = memoAgainst({6, 7}, test::rules(true, false));
    const Lineup base = usual(4);  // sweeper 8, V 10 10, M 9 9 9, S 14 13
    SpaceRequest req;
    req.mode = VaryMode::Players;
    req.bench = {12, 6};
    req.balanced = true;
    const SearchSpace space = makeSearchSpace(base, req);
    // One point for a win and three for a draw. A stronger lineup can then score less: 0.5 wins
    // and 0.3 draws give 1.4 points, 0.7 wins and 0.2 draws only 1.3. Bounds that rely on strength
    // paying off fail here.
    const BatchObjective f = memo.objective(ObjectiveKind::Points, PointsRule{1, 3, 0});
    SearchSettings s;
    s.boundsHold = false;
    // At a cost of 1 per evaluation the budget is a number of evaluations, and half the candidates
    // cannot cover them all.
    s.workPerEvaluation = 1;
    s.budget = static_cast<double>(countCandidates(space)) / 2;  // an enumeration does not fit
    const SearchResult r = runSearch(space, f, s);
    ASSERT_EQ(r.best.size(), 1u);
    EXPECT_EQ(r.way, SearchWay::HillClimbing);
    EXPECT_FALSE(r.certified);
    const Lineup& best = r.best[0].lineup;
    EXPECT_TRUE(withinSpace(space, best));
    // In this mode only the field players are exchanged; goalkeeper and hardness must come through
    // untouched.
    EXPECT_EQ(best.goalkeeper, base.goalkeeper);
    EXPECT_EQ(best.hardness, base.hardness);
    // A climb promises only a local best, so the result is compared with its direct neighbours and
    // with the starting lineup, not with the whole space.
    std::vector<Lineup> others = playerNeighbours(space, best);
    ASSERT_FALSE(others.empty());
    Lineup own;
    // The starting lineup must first be put into the form of a candidate; the call fails if that
    // is not possible.
    ASSERT_TRUE(asPlayerCandidate(space, base, own));
    others.push_back(own);
    std::vector<double> v(others.size());
    f(others, v);
    for (double x : v) EXPECT_GE(r.best[0].objective, x);

    SpaceRequest small = req;
    small.low = {0, 0, 18, 24, 26};
    small.high = {99, 99, 26, 30, 34};
    const SearchSpace fits = makeSearchSpace(base, small);
    // With no limit on the budget the enumeration fits, and it must win over the branch and bound
    // asked for in the next line.
    s.budget = std::numeric_limits<double>::infinity();
    s.method = SearchMethod::BranchAndBound;
    const SearchResult e = runSearch(fits, f, s);
    EXPECT_EQ(e.way, SearchWay::Exhaustive);
    EXPECT_TRUE(e.certified);
    expectSameTop(e, exhaustiveRanking(fits, f), 1, "points 1,3,0");
}

// A batch objective that spreads each batch over `threads` threads.
BatchObjective threaded(MemoOutcomes& memo, int threads) {
    // Outcomes are computed outside the memo's map, then stored in order.
    return [&memo, threads](const std::vector<Lineup>& batch, std::vector<double>& values) {
        std::vector<std::vector<Outcome>> out(batch.size());
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                // Each thread takes every threads-th lineup: of seven, thread 2 computes 2, 9, 16
                // and so on. No two write the same element and the vector is already at full size,
                // so no lock is needed.
                for (std::size_t i = static_cast<std::size_t>(t); i < batch.size(); i += static_cast<std::size_t>(threads))
                    out[i] = evaluateOutcomes(batch[i], memo.opposition);
            });
        // All outcomes must be there before the values are formed from them below.
        for (std::thread& th : pool) th.join();
        for (std::size_t i = 0; i < batch.size(); ++i)
            values[i] = objectiveValue(ObjectiveKind::Points, out[i], PointsRule{});
    };
}

class RowsSearch : public ::testing::Test {
protected:
    // Narrow limits around lineup a: 3 x 4 x 6 x 7 x 6 = 3024 points before the total and the
    // balance rule are applied. Tests with another lineup or mode adjust them.
    SpaceRequest request() const {
        SpaceRequest req;
        req.mode = VaryMode::Rows;
        req.low = {13, 5, 21, 24, 31};
        req.high = {15, 8, 26, 30, 36};
        req.balanced = true;
        return req;
    }
};

TEST_F(RowsSearch, NeverWorseThanTheLineupOrAOnePointMoveAndWithinTheSpace) {
    MemoOutcomes memo = memoAgainst({6, 7, 8}, test::rules(true, false));
    const Lineup base = usual(1);
    const SearchSpace space = makeSearchSpace(base, request());
    const BatchObjective f = memo.objective(ObjectiveKind::Points);
    SearchSettings s;
    s.method = SearchMethod::BranchAndBound;
    const SearchResult r = runSearch(space, f, s);
    ASSERT_EQ(r.best.size(), 1u);
    const Lineup& best = r.best[0].lineup;
    EXPECT_TRUE(withinSpace(space, best));
    EXPECT_FALSE(isUnbalanced(best.rowValues));
    // Points are only moved between rows, so the total is that of the given lineup.
    EXPECT_EQ(best.rowValueTotal(), base.rowValueTotal());
    EXPECT_TRUE(r.certified);

    const RowPoint own = rowPointOf(base);
    // Without this the given lineup would not belong to the space, and the search would owe it
    // nothing.
    ASSERT_TRUE(feasibleRowPoint(space, own));
    std::vector<Lineup> near = {candidateAtRowPoint(space, own)};
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            // One point goes from row i to row j, which keeps the total. At most 5 x 4 = 20 such
            // moves exist; those outside the limits or out of balance are skipped.
            RowPoint q = own;
            q[i] -= 1;
            q[j] += 1;
            if (i != j && feasibleRowPoint(space, q)) near.push_back(candidateAtRowPoint(space, q));
        }
    std::vector<double> v(near.size());
    f(near, v);
    for (double x : v) EXPECT_GE(r.best[0].objective, x);
}

TEST_F(RowsSearch, TheSameForAnyNumberOfThreads) {
    MemoOutcomes memo = memoAgainst({6, 7}, test::rules(true, false));
    SpaceRequest req = request();
    req.mode = VaryMode::Vms;
    // Opens the limits of goalkeeper and sweeper, which were chosen for lineup a, before they are
    // used with lineup c.
    req.low[0] = req.low[1] = 0;
    req.high[0] = req.high[1] = 99;
    const SearchSpace space = makeSearchSpace(usual(3), req);
    ASSERT_GT(countCandidates(space), 20);
    SearchSettings s;
    s.top = 4;
    s.method = SearchMethod::BranchAndBound;
    // A full batch of 16 gives each of the seven threads two or three lineups, so the work really
    // is divided.
    s.batchSize = 16;
    const SearchResult one = runSearch(space, threaded(memo, 1), s);
    const SearchResult seven = runSearch(space, threaded(memo, 7), s);
    ASSERT_EQ(one.best.size(), seven.best.size());
    for (std::size_t i = 0; i < one.best.size(); ++i) {
        EXPECT_EQ(one.best[i].lineup, seven.best[i].lineup);
        EXPECT_EQ(one.best[i].objective, seven.best[i].objective);
    }
    // The number of threads must not influence the course of the search either, only who computes
    // what.
    EXPECT_EQ(one.evaluations, seven.evaluations);
}

TEST_F(RowsSearch, TeamTwosAnswerIsTheSwappedSearch) {
    // Lineup x against a, b and c as team 2, and the same lineup as team 1
    // against them.
    const SimParameters p = test::rules(true, true);
    // The two sides need separate memos, since outcomes are stored by the candidate alone and not
    // by the side it plays on.
    MemoOutcomes asTeam2 = memoAgainst({1, 2, 3}, p, true);
    MemoOutcomes swapped = memoAgainst({1, 2, 3}, p, false);
    SpaceRequest req = request();
    req.mode = VaryMode::Vms;
    req.low = {0, 0, 22, 25, 32};
    req.high = {99, 99, 30, 33, 40};
    const SearchSpace space = makeSearchSpace(usual(6), req);
    ASSERT_GT(countCandidates(space), 20);
    SearchSettings s;
    s.top = 2;
    const SearchResult r2 = runSearch(space, asTeam2.objective(ObjectiveKind::MinPoints), s);
    const SearchResult r1 = runSearch(space, swapped.objective(ObjectiveKind::MinPoints), s);
    ASSERT_EQ(r1.best.size(), r2.best.size());
    for (std::size_t i = 0; i < r1.best.size(); ++i) {
        EXPECT_EQ(r1.best[i].lineup, r2.best[i].lineup);
        // The lineups must agree exactly. The values come from separate computations with the
        // sides swapped, so a rounding difference is allowed.
        EXPECT_NEAR(r1.best[i].objective, r2.best[i].objective, 1e-12);
    }
}

TEST_F(RowsSearch, AStopKeepsTheBestSoFarUncertified) {
    MemoOutcomes memo = memoAgainst({6, 7}, test::rules(true, false));
    const SearchSpace space = makeSearchSpace(usual(1), request());
    const BatchObjective f = memo.objective(ObjectiveKind::Points);
    for (SearchMethod method : {SearchMethod::Exhaustive, SearchMethod::BranchAndBound}) {
        int batches = 0;
        SearchSettings s;
        s.method = method;
        s.batchSize = 4;
        // Asked before each batch: the first five calls let the search go on, the sixth ends it.
        // Five batches of 4 make at most the 20 evaluations checked below.
        s.stop = [&] { return ++batches > 5; };  // after five batches
        const SearchResult r = runSearch(space, f, s);
        EXPECT_TRUE(r.interrupted);
        EXPECT_FALSE(r.certified);
        EXPECT_LE(r.evaluations, 20);
        ASSERT_EQ(r.best.size(), 1u);
        EXPECT_TRUE(withinSpace(space, r.best[0].lineup));
        // The value reported after a stop must belong to the lineup reported with it, so it is
        // asked for once more.
        std::vector<double> v(1);
        f({r.best[0].lineup}, v);
        EXPECT_EQ(v[0], r.best[0].objective);
        // Stopped before the first batch: nothing found.
        s.stop = [] { return true; };
        // best may be empty after a stop, so a caller has to check it before taking the first
        // entry.
        const SearchResult none = runSearch(space, f, s);
        EXPECT_TRUE(none.best.empty());
        EXPECT_EQ(none.evaluations, 0);
    }
}

TEST(OptimiseSearch, BoundsTheBestLineupTouches) {
    const SearchSpace space = makeSearchSpace(usual(1), [] {
        SpaceRequest req;
        req.low = {12, 5, 20, 20, 20};
        req.high = {20, 9, 40, 40, 45};
        req.balanced = true;
        return req;
    }());
    // 12 and both 20s sit on their lower limits, 9 and 45 on their upper ones.
    const BoundTouches t = boundTouches(space, lineupAtRowPoint(usual(1), {12, 9, 20, 20, 45}));
    EXPECT_EQ(t.low, (std::array<bool, 5>{true, false, true, true, false}));
    EXPECT_EQ(t.high, (std::array<bool, 5>{false, true, false, false, true}));
    EXPECT_FALSE(t.balance);  // 45 < 3 x 20 - 3
    // Here S is exactly 3 x 20 - 3 = 57, the edge of the balance rule. That 57 lies above the
    // row's limit of 45 does not matter for this flag.
    EXPECT_TRUE(boundTouches(space, lineupAtRowPoint(usual(1), {14, 7, 20, 20, 57})).balance);
}

// An outcome lists win, draw and loss. Under 3, 1, 0 the first gives 1.5 + 0.3 = 1.8 and the
// second 0.6 + 0.2 = 0.8: the mean is 1.3, the worst opponent 0.8, and the average win probability
// 0.35.
TEST(OptimiseObjective, PointsMinPointsAndWinFromTheOutcomes) {
    const std::vector<Outcome> o = {{0.5, 0.3, 0.2}, {0.2, 0.2, 0.6}};
    const PointsRule rule{3, 1, 0};
    EXPECT_DOUBLE_EQ(expectedPoints(o[0], rule), 1.8);
    EXPECT_DOUBLE_EQ(objectiveValue(ObjectiveKind::Points, o, rule), (1.8 + 0.8) / 2);
    EXPECT_DOUBLE_EQ(objectiveValue(ObjectiveKind::MinPoints, o, rule), 0.8);
    EXPECT_DOUBLE_EQ(objectiveValue(ObjectiveKind::Win, o, rule), 0.35);
    // A loss may cost points: 1.0 + 0.3 - 0.2 = 1.1 and 0.4 + 0.2 - 0.6 = 0.
    EXPECT_DOUBLE_EQ(objectiveValue(ObjectiveKind::Points, o, PointsRule{2, 1, -1}), (1.1 + 0.0) / 2);
}

}  // namespace
}  // namespace kb
