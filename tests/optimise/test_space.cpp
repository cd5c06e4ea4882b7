// The candidates of a search space: counted without enumerating them as
// many as are enumerated, in order, each within the editor's limits, the
// bounds and the balance rule; players assigned as a brute force over
// every place of every player finds them.
#include <gtest/gtest.h>

#include <set>

#include "optimise/space.h"
#include "optimise/optimise_support.h"
#include "sim/sim.h"

namespace kb {
namespace {

using test::usual;

// One search space to check: a usual lineup, what may vary, and bounds on the five row values.
// Entry r of low and high belongs to row r + 1 of a lineup.
struct SpaceCase {
    const char* name;
    int lineup;
    VaryMode mode;
    RowPoint low, high;
    bool balanced;
    // Negative keeps the row value total of the base lineup; otherwise this total is demanded
    // instead.
    int total;
};

const SpaceCase kSpaces[] = {
    {"rows narrow", 1, VaryMode::Rows, {12, 5, 20, 24, 30}, {18, 12, 26, 30, 36}, false, -1},
    {"rows balanced", 4, VaryMode::Rows, {8, 6, 10, 20, 20}, {16, 14, 30, 34, 40}, true, -1},
    {"rows other total", 2, VaryMode::Rows, {10, 0, 20, 20, 20}, {14, 6, 40, 40, 40}, true, 130},
    {"vms wide", 3, VaryMode::Vms, {0, 0, 0, 0, 0}, {99, 99, 99, 99, 99}, true, -1},
    {"vms unbounded", 5, VaryMode::Vms, {0, 0, 0, 0, 0}, {99, 99, 99, 99, 99}, false, -1},
    {"vms without sweeper", 2, VaryMode::Vms, {0, 0, 0, 0, 0}, {99, 99, 99, 99, 99}, true, -1},
    {"vms empty", 1, VaryMode::Vms, {0, 0, 0, 0, 0}, {99, 99, 5, 5, 5}, false, -1},
};

class Spaces : public ::testing::TestWithParam<SpaceCase> {};

// Nothing here demands a candidate, so a space with no points passes as long as the count and the
// brute force are 0 too.
TEST_P(Spaces, CountedAsEnumeratedInOrderAndFeasible) {
    const SpaceCase& c = GetParam();
    const Lineup base = usual(c.lineup);
    SpaceRequest req;
    req.mode = c.mode;
    req.low = c.low;
    req.high = c.high;
    req.balanced = c.balanced;
    req.total = c.total;
    const SearchSpace space = makeSearchSpace(base, req);

    std::vector<RowPoint> points;
    forEachRowPoint(space, wholeBox(space), [&](const RowPoint& p) { points.push_back(p); });
    EXPECT_EQ(countCandidates(space), static_cast<std::int64_t>(points.size()));
    // A brute force over every box point agrees.
    std::int64_t brute = 0;
    // Four loops are enough, since the total fixes the fifth value. They run over the limits held
    // by the space, not those requested; the requested ones are checked per point further down.
    for (int t = space.low[0]; t <= space.high[0]; ++t)
        for (int a = space.low[1]; a <= space.high[1]; ++a)
            for (int v = space.low[2]; v <= space.high[2]; ++v)
                for (int m = space.low[3]; m <= space.high[3]; ++m) {
                    // With a total of 130, 10 + 0 + 40 + 40 leaves 40, which a range of 20..40
                    // admits, while 10 + 0 + 20 + 20 leaves 80, which it rejects.
                    const int s = space.total - t - a - v - m;
                    RowSet set;
                    // The first two values stay out of the set, so the balance verdict here rests
                    // on the last three rows alone.
                    set[3] = static_cast<int16>(v), set[4] = static_cast<int16>(m), set[5] = static_cast<int16>(s);
                    if (s >= space.low[4] && s <= space.high[4] && !(c.balanced && isUnbalanced(set))) ++brute;
                }
    EXPECT_EQ(brute, static_cast<std::int64_t>(points.size()));

    const int total = c.total >= 0 ? c.total : base.rowValueTotal();
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0) {
            // Strictly rising points also rule out duplicates, which equal counts alone would not
            // reveal.
            EXPECT_LT(points[i - 1], points[i]);
        }
        const Lineup l = candidateAtRowPoint(space, points[i]);
        ASSERT_TRUE(withinSpace(space, l)) << c.name;
        EXPECT_EQ(rowPointOf(l), points[i]);
        EXPECT_EQ(l.rowValueTotal(), total);
        EXPECT_EQ(l.hardness, base.hardness);
        EXPECT_EQ(l.extraPoints, base.extraPoints);
        for (int r = 0; r < 5; ++r) {
            // A row cannot be worth less than its hardness plus extra points: with 2 and 1, a
            // requested low of 0 becomes 3, while a low of 12 stays.
            EXPECT_GE(points[i][r], std::max(c.low[r], base.hardness[r + 1] + base.extraPoints[r + 1]));
            EXPECT_LE(points[i][r], c.high[r]);
        }
        if (c.mode == VaryMode::Vms) {
            EXPECT_EQ(l.goalkeeper, base.goalkeeper);
            EXPECT_EQ(l.sweeper, base.sweeper);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Optimise, Spaces, ::testing::ValuesIn(kSpaces),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // GoogleTest does not accept spaces in parameter names, so "rows
                             // narrow" becomes "rows_narrow".
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

TEST(OptimiseSpace, RowPointsFormPlayersAsTheEditor) {
    const Lineup base = usual(2);  // no sweeper
    const RowPoint p = {14, 3, 33, 29, 30};
    Lineup editor = base;
    for (int r = 1; r <= 5; ++r) editor.rowValues[r] = static_cast<int16>(p[r - 1]);
    // The total is set by hand to match the five rows: 14 + 3 + 33 + 29 + 30 = 109.
    editor.rowValues.total = 109;
    distributeRowValues(editor);
    EXPECT_EQ(lineupAtRowPoint(base, p), editor);
    // The base has no sweeper, so a value of 3 in the second row has to create one.
    EXPECT_EQ(editor.sweeper, 3);
}

// Every assignment of each player (own and bench) to the sweeper place, a
// row or the bench, kept where the editor allows it, as a set of keys.
std::set<CandidateKey> bruteAssignments(const SearchSpace& space, const Lineup& base) {
    std::set<CandidateKey> keys;
    const std::vector<int>& pool = space.pool;
    // One digit per pool player: 0 is the sweeper place, 1 to 3 a field row, 4 the bench. Eight
    // players give 5^8 = 390625 assignments.
    std::vector<int> place(pool.size(), 0);
    for (;;) {
        Lineup l = base;
        l.sweeper = -1;
        std::vector<int> rows[3];
        bool ok = true;
        for (std::size_t i = 0; i < pool.size(); ++i) {
            // The comma makes the test run before the assignment, so a second player on the
            // sweeper place finds it taken and spoils the assignment.
            if (place[i] == 0) ok = ok && l.sweeper < 0, l.sweeper = static_cast<int16>(pool[i]);
            if (place[i] >= 1 && place[i] <= 3) rows[place[i] - 1].push_back(pool[i]);
        }
        for (int r = 0; r < 3; ++r) {
            // Sorting through reverse iterators puts the highest first, so the same players in a
            // row give the same lineup whatever their pool order.
            std::sort(rows[r].rbegin(), rows[r].rend());
            // A seventh player would not be copied into the six places below, so such a row must
            // be refused.
            ok = ok && rows[r].size() <= 6;
            for (int s = 0; s < 6; ++s)
                l.fieldPlayers[r][s] = static_cast<int16>(s < static_cast<int>(rows[r].size()) ? rows[r][s] : -1);
        }
        if (ok) {
            // The lineup began as a copy of the base and still carries its row values until they
            // are recomputed.
            recomputeRowValues(l);
            if (withinSpace(space, l)) keys.insert(candidateKey(l));
        }
        // Counts up in base 5: a digit reaching 5 returns to 0 and carries, so {4, 0, ...} is
        // followed by {0, 1, ...}. A carry past the last digit ends the loop.
        std::size_t i = 0;
        while (i < place.size() && ++place[i] == 5) place[i++] = 0;
        if (i == place.size()) break;
    }
    return keys;
}

TEST(OptimiseSpace, PlayersWithABenchOfTwoAsEveryAssignment) {
    // Goalkeeper 12, sweeper 5, V 9 8, M 10, S 12 11; hardness in A, V, S.
    const Lineup base = support::build({12, 5, {9, 8}, {10}, {12, 11}, {0, 1, 2, 0, 1}, {1, 0, 0, 1, 0}});
    struct Case {
        RowPoint low, high;
        bool balanced;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0}, {99, 99, 99, 99, 99}, false},
        {{0, 0, 10, 10, 10}, {99, 99, 40, 40, 40}, true},
    };
    for (const Case& c : cases) {
        SpaceRequest req;
        req.mode = VaryMode::Players;
        // The 9 on the bench equals one already in the field; swapping them must not yield a
        // second candidate.
        req.bench = {7, 9};
        req.low = c.low;
        req.high = c.high;
        req.balanced = c.balanced;
        const SearchSpace space = makeSearchSpace(base, req);
        // Sweeper, two, one and two field players, and two on the bench; the goalkeeper is not in
        // the pool.
        ASSERT_EQ(space.pool.size(), 8u);
        const std::vector<Lineup> got = playerCandidates(space);
        std::set<CandidateKey> keys;
        for (std::size_t i = 0; i < got.size(); ++i) {
            if (i > 0) {
                EXPECT_LT(candidateKey(got[i - 1]), candidateKey(got[i]));
            }
            EXPECT_EQ(got[i].goalkeeper, 12);
            EXPECT_EQ(got[i].hardness, base.hardness);
            EXPECT_EQ(got[i].extraPoints, base.extraPoints);
            EXPECT_GE(got[i].sweeper, 0);  // the sweeper row has hardness: it keeps a sweeper
            keys.insert(candidateKey(got[i]));
        }
        std::set<CandidateKey> brute = bruteAssignments(space, base);
        // Assignments without a sweeper are dropped to match the expectation above that each
        // candidate has one.
        std::erase_if(brute, [](const CandidateKey& k) { return k[5] < 0; });
        EXPECT_EQ(keys, brute);
        // Keeps the comparison from passing on two empty or tiny sets.
        EXPECT_GT(keys.size(), 100u);
    }
}

TEST(OptimiseSpace, ElevenPlayersAtMostAndNoSweeperWhereHisRowIsBare) {
    // Ten players besides the goalkeeper and two on the bench.
    const Lineup base = support::build({12, 5, {9, 9, 9}, {8, 8, 8}, {7, 7}, {0, 0, 2, 0, 1}, {1, 0, 0, 1, 0}});
    SpaceRequest req;
    req.mode = VaryMode::Players;
    req.bench = {9, 8};
    const SearchSpace space = makeSearchSpace(base, req);
    bool someWithoutSweeper = false;
    for (const Lineup& l : playerCandidates(space)) {
        ASSERT_TRUE(withinSpace(space, l));
        someWithoutSweeper = someWithoutSweeper || l.sweeper < 0;
    }
    // Also fails if no candidates came back at all, when the loop would have checked nothing.
    EXPECT_TRUE(someWithoutSweeper);
}

}  // namespace
}  // namespace kb
