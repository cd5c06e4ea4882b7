// The decision table from plain figures: weights, averages, worst cases,
// the safest and the best lineup and the marks of averages too close to
// tell apart.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sim/decision.h"

namespace kb {
namespace {

TEST(Decision, WeightsAreNormalisedOrRefused) {
    const std::pair<std::vector<double>, std::vector<double>> cases[] = {
        {{3, 1, 1}, {0.6, 0.2, 0.2}},
        {{1, 1, 1}, {1.0 / 3, 1.0 / 3, 1.0 / 3}},
        {{0, 2, 0}, {0, 1, 0}},
        {{0.5}, {1}},
        {{0, 0, 0}, {}},
        {{-1, 2, 1}, {}},
        {{std::numeric_limits<double>::infinity(), 1}, {}},
        {{std::nan(""), 1}, {}},
    };
    for (const auto& [given, expected] : cases) {
        const std::vector<double> w = NormalisedWeights(given);
        ASSERT_EQ(w.size(), expected.size());
        for (std::size_t k = 0; k < w.size(); ++k) EXPECT_NEAR(w[k], expected[k], 1e-15);
    }
}

// Team 1: a 2.0 / 0.0 (best on average with x weighted 3:1), b 1.0 / 1.2
// (the safest); team 2 gets 3 minus team 1's points.
DecisionInput input(double se) {
    DecisionInput in;
    in.team1 = {1, 2};
    in.team2 = {6, 7};
    const double p[2][2] = {{2.0, 0.0}, {1.0, 1.2}};
    in.points1.assign(2, std::vector<Estimate>(2));
    in.points2 = in.points1;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            in.points1[i][j] = {p[i][j], se, se == 0};
            in.points2[i][j] = {3 - p[i][j], se, se == 0};
        }
    in.weights1 = {1, 1};
    in.weights2 = {3, 1};
    return in;
}

TEST(Decision, BestAndSafestAreTheirOwnLineups) {
    const Decision d = MakeDecision(input(0));
    EXPECT_DOUBLE_EQ(d.team1.rows[0].average.value, 1.5);
    EXPECT_NEAR(d.team1.rows[1].average.value, 1.05, 1e-15);
    EXPECT_DOUBLE_EQ(d.team1.rows[0].worst, 0.0);
    EXPECT_DOUBLE_EQ(d.team1.rows[1].worst, 1.0);
    EXPECT_EQ(d.team1.best, 0u);
    EXPECT_EQ(d.team1.safest, 1u);
    // Team 2 weighs a and b evenly: x gets 1.5, y 2.4.
    EXPECT_EQ(d.team2.rows[0].lineup, 6);
    EXPECT_NEAR(d.team2.rows[1].average.value, 2.4, 1e-15);
    EXPECT_EQ(d.team2.best, 1u);
    EXPECT_EQ(d.team2.safest, 1u);
    EXPECT_FALSE(d.estimated);
    EXPECT_FALSE(d.team1.rows[0].tiedWithBest) << "exact figures are never marked";
    // The game in the points difference 2p - 3: rows (1, -3) and (-1, -0.6),
    // a played 1 time in 11.
    EXPECT_NEAR(d.game.value, d.game.rowGuarantee, 1e-9);
    EXPECT_NEAR(d.game.value, -9.0 / 11, 1e-9);
    EXPECT_NEAR(d.team1.mix[0], 1.0 / 11, 1e-9);
}

TEST(Decision, AveragesWithinTwoStandardErrorsOfTheBestAreMarked) {
    // The averages 1.5 and 1.05 differ by 0.45; the difference's standard
    // error is the root of both variances.
    for (const auto& [se, tied] : {std::pair{0.05, false}, std::pair{0.25, true}}) {
        const Decision d = MakeDecision(input(se));
        EXPECT_TRUE(d.estimated);
        EXPECT_NEAR(d.team1.rows[0].average.se, se * std::sqrt(0.75 * 0.75 + 0.25 * 0.25), 1e-15);
        EXPECT_EQ(d.team1.rows[0].tiedWithBest, tied) << se;
        EXPECT_EQ(d.team1.rows[1].tiedWithBest, tied) << se;
    }
}

}  // namespace
}  // namespace kb
