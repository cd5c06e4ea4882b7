// The choice view's figures from the grid: exact cells as exact figures,
// simulated ones with their standard errors, the weights of x, y and z, and
// no decision while an active pairing has no figures yet.
#include <gtest/gtest.h>

#include "control/choice_key.h"
#include "control_support.h"

namespace kb {
namespace {

using control_testing::makeLineup;

class ChoiceTest : public control_testing::ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        makeLineup(team1(1), 10, 8);
        makeLineup(team1(3), 12, 9);
        makeLineup(team2(1), 11, 8);
        makeLineup(team2(3), 9, 7);
        choiceWeights = kEvenChoiceWeights;
    }
    void TearDown() override {
        choiceWeights = kEvenChoiceWeights;
        ControlTest::TearDown();
    }
    static void exact(int i, int j, double win, double draw) {
        stats(i, j).method = PairingMethod::Exact;
        stats(i, j).exact = {win, draw, 1 - win - draw, 0, 0};
    }
    static void simulated(int i, int j, int32 games, int32 wins, int32 draws) {
        stats(i, j).games = games;
        stats(i, j).team1Wins = wins;
        stats(i, j).draws = draws;
        stats(i, j).team2Wins = games - wins - draws;
    }
};

TEST_F(ChoiceTest, TheGridsFiguresWithTheWeightsOfXyz) {
    exact(1, 1, 0.5, 0.2);         // a-x: 1.7 points
    simulated(1, 3, 1000, 300, 100);  // a-z: 1.0
    exact(3, 1, 0.2, 0.2);         // c-x: 0.8
    exact(3, 3, 0.6, 0.3);         // c-z: 2.1
    choiceWeights = {3, 7, 1};     // y is empty: x 3 to z 1
    const ChoiceViewData v = CurrentChoice();
    EXPECT_TRUE(v.team1Active[0] && !v.team1Active[1] && v.team1Active[2]);
    EXPECT_TRUE(v.team2Active[0] && !v.team2Active[1] && v.team2Active[2]);
    EXPECT_TRUE(v.cells[0][0].shown && v.cells[0][0].exact);
    EXPECT_DOUBLE_EQ(v.cells[0][0].points, 1.7);
    EXPECT_TRUE(v.cells[0][2].shown && !v.cells[0][2].exact);
    EXPECT_DOUBLE_EQ(v.cells[0][2].points, 1.0);
    EXPECT_FALSE(v.cells[0][1].shown);
    ASSERT_TRUE(v.decision);
    const DecisionSide& one = v.decision->team1;
    ASSERT_EQ(one.rows.size(), 2u);
    EXPECT_NEAR(one.rows[0].average.value, 0.75 * 1.7 + 0.25 * 1.0, 1e-12);
    EXPECT_GT(one.rows[0].average.se, 0) << "a-z is simulated";
    EXPECT_NEAR(one.rows[1].average.value, 0.75 * 0.8 + 0.25 * 2.1, 1e-12);
    EXPECT_EQ(one.rows[1].average.se, 0);
    EXPECT_EQ(one.best, 0u);
    EXPECT_EQ(one.safest, 0u);  // a's worst 1.0 against c's 0.8
    EXPECT_TRUE(v.decision->estimated);
    EXPECT_NEAR(v.decision->game.rowGuarantee, v.decision->game.colBound, 1e-9);
}

TEST_F(ChoiceTest, NoDecisionWhileAPairingHasNoFigures) {
    exact(1, 1, 0.5, 0.2);
    exact(1, 3, 0.5, 0.2);
    exact(3, 1, 0.5, 0.2);  // c-z has neither games nor exact figures
    const ChoiceViewData v = CurrentChoice();
    EXPECT_FALSE(v.decision);
    EXPECT_FALSE(v.cells[2][2].shown);
    EXPECT_TRUE(v.cells[2][0].shown);
}

}  // namespace
}  // namespace kb
