// The exact score grids: against the exact outcome of the pairing on a table
// of configurations, against grids worked out by hand where no sending-off
// and no penalty can happen, and against the scores of simulated matches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "exact/exact.h"
#include "exact/scores.h"
#include "exact/sides.h"
#include "exact/un3.h"
#include "exact/un3_groups.h"
#include "sim/helpers.h"
#include "sim/random.h"
#include "sim/sim.h"
#include "support/lineup_figures.h"

namespace kb {
namespace {

using test::makeLineup;
using test::Players;
using test::rows;

struct Config {
    std::string name;
    Lineup one, two;
    SimParameters params;
};

SimParameters withRules(bool obf, bool extraTime, bool shootout, int redCardRate = 75, int missPercent = 0) {
    setSimulationDefaults(simParameters, disciplineMatrix);
    SimParameters p = simParameters;
    p.obfRule = obf;
    p.extraTime = extraTime;
    p.shootout = shootout;
    p.redCardRate = static_cast<int16>(redCardRate);
    p.penaltyMissPercent = static_cast<int16>(missPercent);
    return p;
}

// Six and five players, so that UN3 with extra time stays quick.
const support::Figures kSmall1{10, 5, {12}, {10, 9}, {13, 12}, {1, 0, 0, 1, 1}, {0, 0, 0, 2, 0}};
const support::Figures kSmall2{9, 6, {11}, {10, 10}, {12}, {0, 1, 0, 2, 0}, {0, 0, 1, 0, 0}};

std::vector<Config> configs() {
    using support::build;
    using support::kUsualFigures;
    std::vector<Config> out;
    const std::pair<bool, bool> levels[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& [et, so] : levels) {
        const std::string tail = std::string(et ? ", extra time" : "") + (so ? ", shoot-out" : "");
        out.push_back({"OBF a-x" + tail, build(kUsualFigures[0]), build(kUsualFigures[5]), withRules(true, et, so)});
        out.push_back({"OBF d-z, misses" + tail, build(kUsualFigures[3]), build(kUsualFigures[7]),
                       withRules(true, et, so, 75, 15)});
        out.push_back({"UN3 small" + tail, build(kSmall1), build(kSmall2), withRules(false, et, so, 400)});
        if (!et)
            out.push_back({"UN3 b-y" + tail, build(kUsualFigures[1]), build(kUsualFigures[6]),
                           withRules(false, et, so, 300)});
    }
    return out;
}

// The pairing's scores, when they complete within the budget.
std::optional<ExactRun> scoresOf(const ExactSide& one, const ExactSide& two, const SimParameters& p,
                                 double budget = std::numeric_limits<double>::infinity()) {
    ExactRun run = computeExact(one, two, p, ExactRequest{budget, true});
    if (!run.completed()) return std::nullopt;
    return run;
}

ExactSide side(Lineup l, const SimParameters& p, const DisciplineMatrix& m) {
    buildDrawTable(l, p.obfRule);
    return prepareExactSide(l, p, m);
}

// Sums of a grid over the cells where team 1 leads, is level, trails, and
// the mean goals of both sides.
struct GridSums {
    double ahead = 0, level = 0, behind = 0, goals1 = 0, goals2 = 0;
};

GridSums sums(const ScoreGrid& g) {
    GridSums s;
    for (int x = 0; x <= g.max1; ++x)
        for (int y = 0; y <= g.max2; ++y) {
            const double p = g.at(x, y);
            (x > y ? s.ahead : x < y ? s.behind : s.level) += p;
            s.goals1 += x * p;
            s.goals2 += y * p;
        }
    return s;
}

TEST(ExactScores, GridsAgreeWithTheExactOutcome) {
    constexpr double kTol = 1e-12;
    for (const Config& c : configs()) {
        const SimParameters& p = c.params;
        const ExactSide one = side(c.one, p, disciplineMatrix), two = side(c.two, p, disciplineMatrix);
        const ExactRun outcome = computeExact(one, two, p, {});
        const ExactResult& r = outcome.outcome;
        const std::optional<ExactRun> s = scoresOf(one, two, p);
        ASSERT_TRUE(s.has_value()) << c.name;
        // The outcome's own level and shoot-out shares are the grids'.
        EXPECT_NEAR(outcome.level, s->level, kTol) << c.name;
        EXPECT_NEAR(outcome.shootout, s->shootout, kTol) << c.name;
        EXPECT_NEAR(s->outcome.win, r.win, kTol) << c.name;
        EXPECT_NEAR(s->outcome.draw, r.draw, kTol) << c.name;
        EXPECT_NEAR(s->outcome.loss, r.loss, kTol) << c.name;
        EXPECT_NEAR(s->outcome.goals1, r.goals1, kTol) << c.name;
        EXPECT_NEAR(s->outcome.goals2, r.goals2, kTol) << c.name;

        const GridSums reg = sums(s->regular);
        EXPECT_NEAR(reg.ahead + reg.level + reg.behind, 1.0, kTol) << c.name;
        EXPECT_NEAR(reg.goals1, r.goals1, kTol) << c.name;
        EXPECT_NEAR(reg.goals2, r.goals2, kTol) << c.name;
        EXPECT_NEAR(s->level, reg.level, kTol) << c.name;

        // Where play ends: the regular grid without extra time.
        EXPECT_EQ(s->finalScore.empty(), !p.extraTime) << c.name;
        const GridSums end = p.extraTime ? sums(s->finalScore) : reg;
        EXPECT_NEAR(end.ahead + end.level + end.behind, 1.0, kTol) << c.name;
        if (p.extraTime) {
            // Extra-time goals are not regular-time goals: team 1's mean grows.
            EXPECT_GT(end.goals1, reg.goals1) << c.name;
        }
        // The level scores where play ends are the shoot-outs, split by them.
        if (p.shootout) {
            EXPECT_NEAR(end.level, s->shootout, kTol) << c.name;
            EXPECT_GT(s->shootout, 0) << c.name;
        } else {
            EXPECT_EQ(s->shootout, 0) << c.name;
            EXPECT_NEAR(end.level, r.draw, kTol) << c.name;
        }
        const double shootoutLoss = s->shootout - s->shootoutWin - (p.shootout ? r.draw : 0.0);
        EXPECT_NEAR(end.ahead + s->shootoutWin, r.win, kTol) << c.name;
        EXPECT_NEAR(end.behind + shootoutLoss, r.loss, kTol) << c.name;
    }
    setSimulationDefaults(simParameters, disciplineMatrix);
}

double binomialPmf(int n, int k, double p) {
    if (k < 0 || k > n) return 0;
    return std::exp(std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0)) * std::pow(p, k) *
           std::pow(1 - p, n - k);
}

// A chance against keeper row value k and sweeper row value s, as the dice decide it.
double shot(const SimParameters& p, int k, int s) {
    if (k >= p.goalkeeperDie) return 0;
    return (p.sweeperDie - s) * (p.goalkeeperDie - k) / static_cast<double>(p.goalkeeperDie * p.sweeperDie);
}

// Without hardness nobody is sent off and no penalty is given: each side's
// goals are binomial over its chances, the two independent; a level score
// goes on with binomial extra-time goals.
TEST(ExactScores, WithoutHardnessTheGridIsBinomial) {
    const RowSet none = rows(0, 0, 0, 0, 0);
    struct Case {
        std::string name;
        Lineup one, two;
        int chances1, chances2;  // as the row values give them (checked)
    };
    const std::vector<Case> cases = {
        {"both keepers at the goalkeeper die", makeLineup(Players{30, 5, {8}, {8}, {9}}, none),
         makeLineup(Players{29, 5, {8}, {8}, {9}}, none), -1, -1},
        {"one chance", makeLineup(Players{12, 4, {8}, {8}, {10}}, none), makeLineup(Players{14, 6, {8}, {8}, {6}}, none),
         1, 0},
        {"several chances each", makeLineup(Players{10, 2, {7}, {12, 9}, {14, 12}}, none),
         makeLineup(Players{13, 3, {9, 4}, {8}, {13}}, none), -1, -1},
    };
    for (const Case& c : cases)
        for (bool extraTime : {false, true}) {
            const SimParameters p = withRules(true, extraTime, false);
            const RowSet &r1 = c.one.rowValues, &r2 = c.two.rowValues;
            const int n1 = chanceCount(r1, r2, false), n2 = chanceCount(r2, r1, false);
            if (c.chances1 >= 0) {
                ASSERT_EQ(n1, c.chances1) << c.name;
            }
            if (c.chances2 >= 0) {
                ASSERT_EQ(n2, c.chances2) << c.name;
            }
            const double p1 = shot(p, r2[1], r2[2]), p2 = shot(p, r1[1], r1[2]);
            const int x1 = chanceCount(r1, r2, true), x2 = chanceCount(r2, r1, true);
            const std::optional<ExactRun> s =
                scoresOf(side(c.one, p, disciplineMatrix), side(c.two, p, disciplineMatrix), p);
            ASSERT_TRUE(s.has_value()) << c.name;
            const int m1 = n1 + (extraTime ? x1 : 0), m2 = n2 + (extraTime ? x2 : 0);
            for (int g1 = 0; g1 <= m1 + 1; ++g1)
                for (int g2 = 0; g2 <= m2 + 1; ++g2) {
                    const double reg = binomialPmf(n1, g1, p1) * binomialPmf(n2, g2, p2);
                    EXPECT_NEAR(s->regular.at(g1, g2), reg, 1e-14) << c.name << " " << g1 << ":" << g2;
                    if (!extraTime) continue;
                    double end = g1 == g2 ? 0 : reg;
                    for (int g = 0; g <= std::min(g1, g2); ++g)
                        end += binomialPmf(n1, g, p1) * binomialPmf(n2, g, p2) * binomialPmf(x1, g1 - g, p1) *
                               binomialPmf(x2, g2 - g, p2);
                    EXPECT_NEAR(s->finalScore.at(g1, g2), end, 1e-14) << c.name << " " << g1 << ":" << g2;
                }
        }
    // Both keepers at the goalkeeper die: nothing can score.
    const SimParameters p = withRules(true, true, true);
    const std::optional<ExactRun> s =
        scoresOf(side(cases[0].one, p, disciplineMatrix), side(cases[0].two, p, disciplineMatrix), p);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->regular.max1 + s->regular.max2 + s->finalScore.max1 + s->finalScore.max2, 0);
    EXPECT_NEAR(s->regular.at(0, 0), 1.0, 1e-15);
    EXPECT_NEAR(s->finalScore.at(0, 0), 1.0, 1e-15);
    EXPECT_NEAR(s->shootout, 1.0, 1e-15);
    setSimulationDefaults(simParameters, disciplineMatrix);
}

TEST(ExactScores, OverTheBudgetGivesNothing) {
    const SimParameters p = withRules(true, true, true);
    const ExactSide one = side(support::build(support::kUsualFigures[0]), p, disciplineMatrix);
    const ExactSide two = side(support::build(support::kUsualFigures[5]), p, disciplineMatrix);
    // Every pairing is estimated at 0.2 ms or more.
    EXPECT_FALSE(scoresOf(one, two, p, 0).has_value());
    EXPECT_FALSE(scoresOf(one, two, p, 1e-5).has_value());
    EXPECT_TRUE(scoresOf(one, two, p, 60).has_value());
    setSimulationDefaults(simParameters, disciplineMatrix);
}

// The regular grid against the scores of matches played by the engine on a
// fixed seed: a chi-square over the cells, those expected below 5 games
// pooled into one.
TEST(ExactScores, RegularGridAgreesWithSimulatedScores) {
    constexpr std::int64_t kGames = 400000;
    const SimParameters p = withRules(true, true, true, 75, 10);
    Lineup one = support::build(support::kUsualFigures[3]), two = support::build(support::kUsualFigures[6]);
    buildDrawTable(one, true);
    buildDrawTable(two, true);
    const std::optional<ExactRun> s =
        scoresOf(prepareExactSide(one, p, disciplineMatrix), prepareExactSide(two, p, disciplineMatrix), p);
    ASSERT_TRUE(s.has_value());

    const PairingSetup setup = makePairingSetup(one, two, p, disciplineMatrix);
    RandomState random = random_detail::stateFromSeed(20261225);
    std::map<std::pair<std::int64_t, std::int64_t>, std::int64_t> counts;
    for (std::int64_t k = 0; k < kGames; ++k) {
        MatchTally t;
        playMatches(setup, random, t, 1);
        counts[{t.goals1, t.goals2}] += 1;
    }
    double chi = 0, pooledExpected = 0, pooledSeen = 0, covered = 0;
    int cells = 0;
    const ScoreGrid& g = s->regular;
    for (int x = 0; x <= g.max1; ++x)
        for (int y = 0; y <= g.max2; ++y) {
            const double expected = g.at(x, y) * kGames;
            const auto it = counts.find({x, y});
            const double seen = it == counts.end() ? 0.0 : static_cast<double>(it->second);
            covered += seen;
            if (expected < 5) {
                pooledExpected += expected;
                pooledSeen += seen;
                continue;
            }
            chi += (seen - expected) * (seen - expected) / expected;
            ++cells;
        }
    EXPECT_EQ(covered, static_cast<double>(kGames)) << "a simulated score outside the grid";
    if (pooledExpected > 0) {
        chi += (pooledSeen - pooledExpected) * (pooledSeen - pooledExpected) / pooledExpected;
        ++cells;
    }
    const double freedom = cells - 1;
    ASSERT_GT(freedom, 20);
    // About five standard deviations above the mean of the chi-square law.
    EXPECT_LT(chi, freedom + 5 * std::sqrt(2 * freedom)) << cells << " cells";
    setSimulationDefaults(simParameters, disciplineMatrix);
}

}  // namespace
}  // namespace kb

namespace kb {
namespace {

// Under UN3 with extra time the grids come from the rows; on small lineups
// they equal, score by score, the grids of the walk over the components.
TEST(ExactScores, UnderUn3WithExtraTimeTheRowsGiveTheWalksGrids) {
    using namespace exact_detail;
    const support::Figures few1{10, 5, {12}, {10, 9}, {13, 12}, {1, 0, 0, 1, 1}, {0, 0, 0, 2, 0}};
    const support::Figures few2{9, -1, {11, 10}, {10, 10}, {12}, {1, 1, 0, 2, 0}, {0, 0, 1, 0, 0}};
    for (bool shootout : {false, true}) {
        const SimParameters p = withRules(false, true, shootout, 600);
        Lineup one = support::build(few1), two = support::build(few2);
        buildDrawTable(one, false);
        buildDrawTable(two, false);
        const ExactRun rows = computeExact(one, two, p, disciplineMatrix, ExactRequest{60.0, true});
        ASSERT_TRUE(rows.completed()) << shootout;
        const Rules rules = rulesOf(p);
        WorkMeter meter;
        const Side a = makeSide(one, rules, disciplineMatrix, std::numeric_limits<double>::infinity(), meter);
        const Side b = makeSide(two, rules, disciplineMatrix, std::numeric_limits<double>::infinity(), meter);
        ExactRun walk;
        scoreComputation(rules, a, b, meter, walk);
        ASSERT_FALSE(meter.stopped);
        for (const auto& [mine, theirs] : {std::pair{&rows.regular, &walk.regular},
                                           std::pair{&rows.finalScore, &walk.finalScore}}) {
            ASSERT_FALSE(mine->empty());
            for (int g1 = 0; g1 <= std::max(mine->max1, theirs->max1); ++g1)
                for (int g2 = 0; g2 <= std::max(mine->max2, theirs->max2); ++g2)
                    EXPECT_NEAR(mine->at(g1, g2), theirs->at(g1, g2), 1e-12) << g1 << ":" << g2 << " " << shootout;
        }
        EXPECT_NEAR(rows.shootoutWin, walk.shootoutWin, 1e-12);
        EXPECT_NEAR(rows.outcome.win, walk.outcome.win, 1e-12);
        EXPECT_NEAR(rows.level, walk.level, 1e-12);
    }
    setSimulationDefaults(simParameters, disciplineMatrix);
}

}  // namespace
}  // namespace kb

namespace kb {
namespace {

using exact_detail::Grid;

void expectSameGrid(const Grid& mine, const Grid& theirs, const std::string& what) {
    for (int g1 = 0; g1 < std::max(mine.n1, theirs.n1); ++g1)
        for (int g2 = 0; g2 < std::max(mine.n2, theirs.n2); ++g2) {
            const double a = g1 < mine.n1 && g2 < mine.n2 ? mine.at(g1, g2) : 0.0;
            const double b = g1 < theirs.n1 && g2 < theirs.n2 ? theirs.at(g1, g2) : 0.0;
            EXPECT_NEAR(a, b, 1e-12) << what << " " << g1 << ":" << g2;
        }
}

// Under UN3 with extra time every group gives its chances to one side, and
// the grids from the sides' factors equal, score by score, those from the
// joint laws of the extra-time goals in every cell of the counts, with
// keepers and sweepers that can be sent off, no sweeper, and a defence that
// out-does the other side's attack (so that an attack's chances go to the
// defender); the figures formed with them are those of the rows' outcome.
TEST(ExactScores, UnderUn3WithExtraTimeTheSidesFactorsGiveTheLanesGrids) {
    using namespace exact_detail;
    struct Case {
        std::string name;
        support::Figures one, two;
        int redCardRate;
    };
    const std::vector<Case> cases = {
        {"few players", kSmall1, kSmall2, 300},
        {"keepers and sweepers sent off", {10, 5, {12}, {10, 9}, {13, 12}, {2, 1, 0, 1, 1}, {0, 0, 0, 2, 0}},
         {9, 6, {11}, {10, 10}, {12}, {1, 2, 0, 2, 0}, {0, 0, 1, 0, 0}}, 600},
        {"no sweeper against a strong defence", {12, -1, {8}, {9, 8}, {7, 6}, {1, 0, 1, 2, 1}, {0, 0, 0, 1, 0}},
         {11, 7, {12, 11, 10}, {9}, {8}, {1, 2, 1, 0, 1}, {0, 1, 0, 0, 0}}, 400},
    };
    for (const Case& c : cases) {
        const Rules rules = rulesOf(withRules(false, true, true, c.redCardRate));
        Lineup one = support::build(c.one), two = support::build(c.two);
        buildDrawTable(one, false);
        buildDrawTable(two, false);
        WorkMeter meter, laneMeter;
        const Un3Side a = un3Rows(one, rules, meter), b = un3Rows(two, rules, meter);
        Un3ScoreGrids sided;
        Grid laneRegular, laneFinal;
        ASSERT_TRUE(un3SidedScores(rules, a, b, meter, sided)) << c.name;
        ASSERT_TRUE(un3LaneScores(rules, a, b, laneMeter, laneRegular, laneFinal)) << c.name;
        expectSameGrid(sided.regular, laneRegular, c.name + ", regular");
        expectSameGrid(sided.final, laneFinal, c.name + ", final");
        // The figures from the same computation are the rows' own.
        ASSERT_TRUE(sided.figured) << c.name;
        const PairingFigures f = un3Pairing(rules, a, b, laneMeter), &mine = sided.figures;
        for (const auto& [x, y] : {std::pair{mine.outcome.win, f.outcome.win}, {mine.outcome.draw, f.outcome.draw},
                                   {mine.outcome.loss, f.outcome.loss}, {mine.outcome.goals1, f.outcome.goals1},
                                   {mine.outcome.goals2, f.outcome.goals2}, {mine.level, f.level},
                                   {mine.shootout, f.shootout}})
            EXPECT_NEAR(x, y, 1e-12) << c.name;
    }
    setSimulationDefaults(simParameters, disciplineMatrix);
}

// A sweeper row value below -1 lets a lead too small for the defender's
// chances still give the attacker some: such groups give both sides
// chances at once, the factors of the sides cannot be formed, and the grids
// come from the lanes of the goals, in line with the outcome.
TEST(ExactScores, UnderUn3WithExtraTimeGroupsForBothSidesTakeTheLanes) {
    using namespace exact_detail;
    const SimParameters p = withRules(false, true, true, 300);
    const Rules rules = rulesOf(p);
    Lineup one = support::build(kSmall1), two = support::build({9, 6, {14, 12}, {10}, {12}, {0, 1, 0, 2, 0}, {0, 0, 1, 0, 0}});
    two.rowValues[kRowA] = -10;
    buildDrawTable(one, false);
    buildDrawTable(two, false);
    WorkMeter meter;
    const Un3Side a = un3Rows(one, rules, meter), b = un3Rows(two, rules, meter);
    Un3ScoreGrids sided;
    EXPECT_FALSE(un3SidedScores(rules, a, b, meter, sided));
    ASSERT_FALSE(meter.stopped);
    const ExactRun s = computeExact(one, two, p, disciplineMatrix, ExactRequest{60.0, true});
    ASSERT_TRUE(s.completed());
    const GridSums reg = sums(s.regular), end = sums(s.finalScore);
    EXPECT_NEAR(reg.ahead + reg.level + reg.behind, 1.0, 1e-12);
    EXPECT_NEAR(reg.level, s.level, 1e-12);
    EXPECT_NEAR(reg.goals1, s.outcome.goals1, 1e-12);
    EXPECT_NEAR(end.level, s.shootout, 1e-12);
    EXPECT_NEAR(end.ahead + s.shootoutWin, s.outcome.win, 1e-12);
    setSimulationDefaults(simParameters, disciplineMatrix);
}

}  // namespace
}  // namespace kb
