// The squad: files read, lineups counted as enumerated, and the branch and
// bound over assignments against an exhaustive ranking written here, on
// small squads under both rules, with and without extra time, for each
// objective and the three best; with bookable keepers, a heavy matrix and
// the hardness as a choice. And the bound of row values: boxes whose
// steps move players between rows.
#include <gtest/gtest.h>

#include <set>

#include "optimise/optimise_support.h"
#include "optimise/search.h"
#include "optimise/squad.h"

namespace kb {
namespace {

using test::exhaustiveRanking;
using test::expectSameTop;
using test::MemoOutcomes;
using test::usual;

TEST(SquadFile, ValuesKeepersAndErrors) {
    SquadFile f;
    EXPECT_EQ(ParseSquadText("# the squad\nT14, t9\n10,9 8\r\n\n7\n", f), "");
    EXPECT_EQ(f.keepers, (std::vector<int>{14, 9}));
    EXPECT_EQ(f.outfield, (std::vector<int>{10, 9, 8, 7}));
    const struct {
        const char* text;
        const char* error;
    } bad[] = {
        {"10\nx3\n", "line 2: 'x3' is not a player value 0..99 (a keeper as T14)"},
        {"100\n", "line 1: '100' is not a player value 0..99 (a keeper as T14)"},
        {"T12\n", "it names no outfield player"},
        {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23\n", "it names more than 22 players"},
    };
    for (const auto& b : bad) EXPECT_EQ(ParseSquadText(b.text, f), b.error) << b.text;
}

struct SquadCase {
    const char* name;
    bool obf, extraTime;
    int lineup;  // of the usual ones
    std::vector<int> keepers, outfield;  // outfield empty: the lineup's own players and the bench
    std::vector<int> bench;
    RowPoint low, high;
    bool balanced;
    bool heavyMatrix = false;
    int hardnessTotal = -1;  // >= 0: the hardness varies, each row 0..2
};

// Eight bookings in every row of the matrix from hardness 1 on.
DisciplineMatrix heavy() {
    DisciplineMatrix m = test::defaultMatrix();
    for (int row = 1; row <= 10; ++row)
        for (int h = 1; h <= 10; ++h) m.at(row, h) = 8;
    return m;
}

const SquadCase kSquads[] = {
    {"obf two keepers", true, false, 1, {14, 11}, {10, 9, 9, 8, 8, 7, 6}, {}, {0, 0, 12, 12, 15}, {99, 99, 30, 30, 36}, true},
    {"obf et bookable keeper", true, true, 5, {13, 15}, {9, 9, 8, 8, 7, 6}, {}, {0, 0, 10, 10, 12}, {99, 99, 28, 26, 36}, true},
    {"un3 twelve players", false, false, 1, {12}, {10, 10, 10, 8, 8, 8, 6, 6, 6, 5, 5}, {}, {0, 0, 20, 20, 24}, {99, 99, 34, 30, 40}, true},
    {"un3 et eight players", false, true, 1, {12, 10}, {9, 8, 8, 7, 6, 5}, {}, {0, 0, 10, 10, 12}, {99, 99, 22, 20, 26}, true},
    {"obf own players and bench", true, false, 4, {}, {}, {12}, {0, 0, 20, 24, 26}, {99, 99, 28, 30, 32}, true},
    {"obf et without sweeper", true, true, 2, {}, {9, 8, 8, 7, 6, 5, 5}, {}, {0, 0, 12, 10, 14}, {99, 99, 26, 24, 30}, true},
    {"obf heavy matrix", true, false, 1, {14}, {10, 10, 9, 8, 7, 6, 6}, {}, {0, 0, 14, 14, 18}, {99, 99, 30, 28, 36}, true, true},
    {"obf hardness and players", true, false, 1, {14}, {10, 9, 8, 8, 7, 6}, {}, {0, 0, 10, 10, 12}, {99, 99, 26, 24, 30}, true, false, 3},
};

class Squads : public ::testing::TestWithParam<SquadCase> {};

TEST_P(Squads, EachObjectiveAsTheExhaustiveSearch) {
    const SquadCase& c = GetParam();
    const SimParameters p = test::rules(c.obf, c.extraTime);
    std::vector<Lineup> opponents = {usual(6), usual(8)};
    MemoOutcomes memo{makeOpposition(opponents, p, c.heavyMatrix ? heavy() : test::defaultMatrix(), false), {}, 0};
    SpaceRequest req;
    req.mode = VaryMode::Players;
    req.squadGiven = !c.outfield.empty();
    req.squad = c.outfield;
    req.keepers = c.keepers;
    req.bench = c.bench;
    req.low = c.low;
    req.high = c.high;
    req.balanced = c.balanced;
    if (c.hardnessTotal >= 0) {
        req.varyHardness = true;
        req.hardnessHigh = 2;
        req.hardnessTotal = c.hardnessTotal;
    }
    const SearchSpace space = makeSearchSpace(usual(c.lineup), req);
    for (ObjectiveKind kind : {ObjectiveKind::Points, ObjectiveKind::MinPoints, ObjectiveKind::Win}) {
        const BatchObjective f = memo.objective(kind);
        const auto ranked = exhaustiveRanking(space, f);
        ASSERT_GT(ranked.size(), 30u) << c.name;
        SearchSettings s;
        s.top = 3;
        s.method = SearchMethod::BranchAndBound;
        const SearchResult r = runSearch(space, f, s);
        EXPECT_EQ(r.way, SearchWay::BranchAndBound);
        EXPECT_TRUE(r.certified) << c.name;
        expectSameTop(r, ranked, s.top, c.name);
        for (const RankedLineup& b : r.best) EXPECT_TRUE(withinSpace(space, b.lineup)) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Optimise, Squads, ::testing::ValuesIn(kSquads), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (ch == ' ') ch = '_';
    return n;
});

TEST(SquadSpace, CountedAsEnumeratedEachLineupOnceWithinTheEditorsLimits) {
    for (bool hardness : {false, true}) {
        SpaceRequest req;
        req.mode = VaryMode::Players;
        req.squadGiven = true;
        req.squad = {5, 5, 5, 5, 5, 5, 3, 3, 3, 3, 0};  // more than fit on the field
        req.keepers = {12, 12, 10};                      // equal keepers are one choice
        req.varyHardness = hardness;
        req.hardnessHigh = 1;
        req.hardnessTotal = 1;
        const SearchSpace space = makeSearchSpace(usual(2), req);  // no sweeper, no hardness in A
        std::set<CandidateKey> seen;
        std::int64_t n = 0;
        forEachCandidate(space, [&](const Lineup& l) {
            ++n;
            EXPECT_TRUE(seen.insert(candidateKey(l)).second);
            EXPECT_TRUE(withinSpace(space, l));
            EXPECT_TRUE(l.goalkeeper == 12 || l.goalkeeper == 10);
            EXPECT_TRUE(l.sweeper >= 0 || l.hardness[kRowA] == 0);
        });
        EXPECT_EQ(countCandidates(space), n);
        EXPECT_GT(n, 1000);
    }
}

// Many hardness choices make many roots, each adding the roots it
// dominates while the queue grows: a search stopped by its budget keeps
// only lineups of the space and says why it stopped.
TEST(SquadSpace, ManyRootsStoppedByTheBudget) {
    MemoOutcomes memo = test::memoAgainst({6}, test::rules(true, false));
    SpaceRequest req;
    req.mode = VaryMode::Players;
    req.varyHardness = true;
    req.hardnessHigh = 2;
    req.hardnessTotal = 5;
    req.balanced = true;
    const SearchSpace space = makeSearchSpace(usual(1), req);
    SearchSettings s;
    s.top = 2;
    s.method = SearchMethod::BranchAndBound;
    s.budget = 3000;  // evaluations
    const SearchResult r = runSearch(space, memo.objective(ObjectiveKind::Points), s);
    EXPECT_EQ(r.stopped, StopReason::Budget);
    EXPECT_FALSE(r.certified);
    EXPECT_LE(r.evaluations, 3000 + 64);
    for (const RankedLineup& b : r.best) EXPECT_TRUE(withinSpace(space, b.lineup));
}

// The bound of a box of row values on spaces where one step of a row moves
// a player into another row (which can lower the objective): bookable
// keepers, hardness in one row only, a heavy matrix; each certified result
// as the exhaustive one.
struct RowsCase {
    const char* name;
    bool obf, extraTime, heavyMatrix;
    support::Figures lineup;
    VaryMode mode;
    RowPoint low, high;
};

const RowsCase kRowsCases[] = {
    {"bookable keeper", true, false, false, {13, 7, {6, 6, 6, 6}, {7, 7, 7}, {13, 12}, {2, 1, 1, 1, 1}, {0, 0, 0, 0, 0}},
     VaryMode::Rows, {12, 4, 18, 18, 20}, {16, 8, 28, 26, 30}},
    {"hardness in one row", true, true, false, {14, 6, {7, 7, 6}, {9, 9, 8}, {11, 10, 10}, {0, 0, 0, 3, 0}, {0, 0, 0, 0, 0}},
     VaryMode::Vms, {0, 0, 14, 18, 20}, {99, 99, 30, 34, 40}},
    {"heavy matrix", true, false, true, {14, 6, {7, 7, 6}, {9, 9, 8}, {11, 10, 10}, {0, 1, 2, 1, 1}, {0, 0, 2, 0, 2}},
     VaryMode::Vms, {0, 0, 14, 18, 22}, {99, 99, 30, 34, 42}},
    {"un3 bookable keeper", false, false, false, {13, 7, {6, 6, 6, 6}, {7, 7, 7}, {13, 12}, {2, 1, 1, 1, 1}, {0, 0, 0, 0, 0}},
     VaryMode::Vms, {0, 0, 16, 16, 20}, {99, 99, 28, 28, 34}},
};

class RowSteps : public ::testing::TestWithParam<RowsCase> {};

TEST_P(RowSteps, CertifiedAsTheExhaustiveSearch) {
    const RowsCase& c = GetParam();
    const SimParameters p = test::rules(c.obf, c.extraTime);
    MemoOutcomes memo{makeOpposition({usual(6), usual(7), usual(8)}, p, c.heavyMatrix ? heavy() : test::defaultMatrix(), false),
                      {}, 0};
    SpaceRequest req;
    req.mode = c.mode;
    req.low = c.low;
    req.high = c.high;
    const SearchSpace space = makeSearchSpace(support::build(c.lineup), req);
    for (ObjectiveKind kind : {ObjectiveKind::Points, ObjectiveKind::Win}) {
        const BatchObjective f = memo.objective(kind);
        const auto ranked = exhaustiveRanking(space, f);
        ASSERT_GT(ranked.size(), 100u) << c.name;
        SearchSettings s;
        s.top = 3;
        s.method = SearchMethod::BranchAndBound;
        s.leafSize = 2;  // small boxes: the bounds have to do the work
        const SearchResult r = runSearch(space, f, s);
        EXPECT_TRUE(r.certified) << c.name;
        expectSameTop(r, ranked, s.top, c.name);
    }
}

INSTANTIATE_TEST_SUITE_P(Optimise, RowSteps, ::testing::ValuesIn(kRowsCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (ch == ' ') ch = '_';
    return n;
});

}  // namespace
}  // namespace kb
