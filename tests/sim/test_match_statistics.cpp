// Simulated shares of wins, draws and defeats against the exact
// probabilities of the model: without hardness nobody is booked and no
// penalty is given, so each side's goals are binomial in its chances.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sim/helpers.h"
#include "sim/sim.h"
#include "support/sim_globals.h"

namespace kb {
namespace {

using test::rows;

std::vector<double> binomial(int n, double p) {
    std::vector<double> pmf(n + 1, 0.0);
    for (int k = 0; k <= n; ++k) {
        double c = 1;
        for (int t = 1; t <= k; ++t) c = c * (n - k + t) / t;
        pmf[k] = c * std::pow(p, k) * std::pow(1 - p, n - k);
    }
    return pmf;
}

struct Outcome {
    double win = 0, draw = 0, loss = 0;
};

Outcome compare(int n1, double p1, int n2, double p2) {
    const auto a = binomial(n1, p1), b = binomial(n2, p2);
    Outcome o;
    for (int x = 0; x <= n1; ++x)
        for (int y = 0; y <= n2; ++y) (x > y ? o.win : x < y ? o.loss : o.draw) += a[x] * b[y];
    return o;
}

// Goal chance of one shot: (sweeperDie - s) x (goalkeeperDie - k) over the
// die product.
double shotChance(const RowSet& defender) {
    const SimParameters& p = simParameters;
    return static_cast<double>((p.sweeperDie - defender[2]) * (p.goalkeeperDie - defender[1])) /
           (p.goalkeeperDie * p.sweeperDie);
}

class MatchStatistics : public ::testing::Test {
protected:
    static constexpr int kGames = 200000;

    // Row values entered directly, no hardness anywhere: 6 chances for team
    // 1, 3 for team 2 in regular time.
    void SetUp() override {
        setSimulationDefaults(simParameters, disciplineMatrix);
        clearAllLineupsAndStats();
        seedRandom(20240601);
        team1(1).rowValues = rows(8, 6, 20, 25, 24);
        team2(1).rowValues = rows(12, 2, 18, 24, 26);
        distributeRowValues(team1(1));
        distributeRowValues(team2(1));
    }
    void TearDown() override {
        setSimulationDefaults(simParameters, disciplineMatrix);
        clearAllLineupsAndStats();
        resetRandom();
    }

    // One batch as the scheduler plays it.
    void play() {
        buildDrawTable(team1(1), true);
        buildDrawTable(team2(1), true);
        PairingStats& rec = stats(1, 1);
        rec.chances1 = chanceCount(team1(1).rowValues, team2(1).rowValues, false);
        rec.chances2 = chanceCount(team2(1).rowValues, team1(1).rowValues, false);
        ASSERT_EQ(rec.chances1, 6);
        ASSERT_EQ(rec.chances2, 3);
        for (int g = 0; g < kGames; ++g) playMatch(1, 1, true);
        ASSERT_EQ(rec.games, kGames);
    }

    // |share - p| within 5 standard errors.
    static void expectShare(long count, double p, const char* what) {
        const double share = static_cast<double>(count) / kGames;
        const double sigma = std::sqrt(p * (1 - p) / kGames);
        EXPECT_NEAR(share, p, 5 * sigma + 1e-12) << what << ": " << share << " against " << p;
    }
};

TEST_F(MatchStatistics, RegularTimeOnly) {
    play();
    const PairingStats& rec = stats(1, 1);
    const double p1 = shotChance(team2(1).rowValues), p2 = shotChance(team1(1).rowValues);
    const Outcome o = compare(rec.chances1, p1, rec.chances2, p2);
    expectShare(rec.team1Wins, o.win, "wins");
    expectShare(rec.draws, o.draw, "draws");
    expectShare(rec.team2Wins, o.loss, "defeats");

    // Mean goals: c x p, with the binomial's standard error.
    const double mean1 = rec.chances1 * p1, sd1 = std::sqrt(rec.chances1 * p1 * (1 - p1) / kGames);
    const double mean2 = rec.chances2 * p2, sd2 = std::sqrt(rec.chances2 * p2 * (1 - p2) / kGames);
    EXPECT_NEAR(static_cast<double>(rec.goals1) / kGames, mean1, 5 * sd1);
    EXPECT_NEAR(static_cast<double>(rec.goals2) / kGames, mean2, 5 * sd2);
}

TEST_F(MatchStatistics, ExtraTimeAndShootout) {
    simParameters.extraTime = true;
    simParameters.shootout = true;
    play();
    const RowSet& a = team1(1).rowValues;
    const RowSet& b = team2(1).rowValues;
    const PairingStats& rec = stats(1, 1);

    const double p1 = shotChance(b), p2 = shotChance(a);
    const Outcome regular = compare(rec.chances1, p1, rec.chances2, p2);
    const int x1 = chanceCount(a, b, true), x2 = chanceCount(b, a, true);
    ASSERT_EQ(x1, 3);
    ASSERT_EQ(x2, 1);
    const Outcome extra = compare(x1, p1, x2, p2);
    // Shoot-out: team 1 kicks against keeper 12, team 2 against keeper 8,
    // a kick scoring when the draw of 1..40 beats the keeper.
    const double q1 = (40.0 - b[1]) / 40, q2 = (40.0 - a[1]) / 40;
    const Outcome five = compare(5, q1, 5, q2);
    const double sudden = q1 * (1 - q2) / (q1 * (1 - q2) + q2 * (1 - q1));
    const double shootoutWin = five.win + five.draw * sudden;
    const double win = regular.win + regular.draw * (extra.win + extra.draw * shootoutWin);

    EXPECT_EQ(rec.draws, 0);
    expectShare(rec.team1Wins, win, "wins after extra time and shoot-out");
    // Extra-time goals stay out of the goal sums.
    const double mean1 = rec.chances1 * p1, sd1 = std::sqrt(rec.chances1 * p1 * (1 - p1) / kGames);
    EXPECT_NEAR(static_cast<double>(rec.goals1) / kGames, mean1, 5 * sd1);
}

}  // namespace
}  // namespace kb
