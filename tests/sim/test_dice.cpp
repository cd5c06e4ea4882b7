// The probability tests: what is drawn, what it is compared with, and when
// nothing is drawn at all.
#include <gtest/gtest.h>

#include <vector>

#include "sim/draw_script.h"
#include "sim/sim.h"
#include "support/sim_globals.h"

namespace kb {
namespace {

struct Draw {
    int n;
    int result;
};

class Dice : public ::testing::Test {
protected:
    void SetUp() override { setSimulationDefaults(simParameters, disciplineMatrix); }
    void TearDown() override { setSimulationDefaults(simParameters, disciplineMatrix); }
};

TEST_F(Dice, ShotScores) {
    struct Case {
        int gkDie, swDie, k, s;
        std::vector<Draw> draws;
        bool goal;
    };
    const Case cases[] = {
        // A goalkeeper at the die's size or above stops the chance undrawn.
        {28, 30, 28, 0, {}, false},
        {28, 30, 40, 0, {}, false},
        // k = goalkeeperDie - 1, s = 0: a goal exactly when the draw <= sweeperDie.
        {28, 30, 27, 0, {{840, 30}}, true},
        {28, 30, 27, 0, {{840, 31}}, false},
        // (30 - 10) x (28 - 8) = 400.
        {28, 30, 8, 10, {{840, 400}}, true},
        {28, 30, 8, 10, {{840, 401}}, false},
        // A sweeper at the die's size: the product is 0, no goal can fall.
        {28, 30, 0, 30, {{840, 1}}, false},
        {28, 30, 0, 45, {{840, 1}}, false},
        // Both dice 1: the product 1 is not drawn; only k <= 0 and s <= 0 score.
        {1, 1, 0, 0, {}, true},
        {1, 1, 0, 1, {}, false},
        {1, 1, 1, 0, {}, false},
        // The die product is formed from the current dice.
        {99, 99, 0, 0, {{9801, 9801}}, true},
    };
    for (const Case& c : cases) {
        simParameters.goalkeeperDie = static_cast<int16>(c.gkDie);
        simParameters.sweeperDie = static_cast<int16>(c.swDie);
        test::ScriptedDraws script;
        for (const Draw& d : c.draws) script.expect(d.n, d.result);
        EXPECT_EQ(shotScores(static_cast<int16>(c.k), static_cast<int16>(c.s)), c.goal)
            << c.gkDie << "/" << c.swDie << " k=" << c.k << " s=" << c.s;
        EXPECT_TRUE(script.finished()) << "k=" << c.k << " s=" << c.s;
    }
}

TEST_F(Dice, PenaltyScores) {
    struct Case {
        int die, miss, k;
        std::vector<Draw> draws;
        bool goal;
    };
    const Case cases[] = {
        // No miss chance and no goalkeeper: a goal without any draw.
        {40, 0, 0, {}, true},
        {40, 0, -3, {}, true},
        // The kick scores when k < the penalty die.
        {40, 0, 10, {{40, 11}}, true},
        {40, 0, 10, {{40, 10}}, false},
        {40, 0, 40, {{40, 40}}, false},
        // penaltyDie 1 against a goalkeeper: no draw, never a goal.
        {1, 0, 1, {}, false},
        // A miss chance draws first; m <= missPercent misses outright.
        {40, 5, 10, {{100, 5}}, false},
        {40, 5, 10, {{100, 6}, {40, 11}}, true},
        {40, 5, 0, {{100, 6}}, true},
        {40, 99, 0, {{100, 99}}, false},
    };
    for (const Case& c : cases) {
        simParameters.penaltyDie = static_cast<int16>(c.die);
        simParameters.penaltyMissPercent = static_cast<int16>(c.miss);
        test::ScriptedDraws script;
        for (const Draw& d : c.draws) script.expect(d.n, d.result);
        EXPECT_EQ(penaltyScores(static_cast<int16>(c.k)), c.goal) << "die=" << c.die << " miss=" << c.miss
                                                                   << " k=" << c.k;
        EXPECT_TRUE(script.finished()) << "die=" << c.die << " miss=" << c.miss << " k=" << c.k;
    }
}

TEST_F(Dice, CountPenaltiesDrawsOncePerPointOfHardness) {
    {
        test::ScriptedDraws script;  // no draws for h <= 0
        EXPECT_EQ(countPenalties(0), 0);
        EXPECT_EQ(countPenalties(-4), 0);
        EXPECT_TRUE(script.finished());
    }
    {
        test::ScriptedDraws script;  // 10 %: draws of 10 and below count
        script.expect(100, 10).expect(100, 11).expect(100, 1).expect(100, 100);
        EXPECT_EQ(countPenalties(4), 2);
        EXPECT_TRUE(script.finished());
    }
    {
        simParameters.penaltyPercent = 0;  // still one draw per point
        test::ScriptedDraws script;
        script.repeat(3, 100, 1);
        EXPECT_EQ(countPenalties(3), 0);
        EXPECT_TRUE(script.finished());
    }
}

TEST_F(Dice, RedCardThresholdAtFullWidth) {
    struct Case {
        int rate, hardness, draw;
        bool sentOff;
    };
    const Case cases[] = {
        {75, 4, 300, true},      // T = 300
        {75, 4, 301, false},
        {0, 5, 1, false},        // T = 0: the draw is made, nobody goes
        {999, 66, 10000, true},  // T = 65934, beyond 16 bits
        {100, 100, 10000, true}, // T = 10000 exactly
        {999, 11, 10000, true},  // T = 10989
        {999, 10, 9990, true},
        {999, 10, 9991, false},
    };
    for (const Case& c : cases) {
        simParameters.redCardRate = static_cast<int16>(c.rate);
        test::ScriptedDraws script;
        script.expect(10000, c.draw);
        EXPECT_EQ(redCardTest(static_cast<int16>(c.hardness)), c.sentOff) << c.rate << " x " << c.hardness;
        EXPECT_TRUE(script.finished());
    }
}

}  // namespace
}  // namespace kb
