/*
 * Checks the program's random source: its range, its repeatability from a fixed start or a seed,
 * its evenness, and the test hook that can answer draws in its place. The source is one global
 * state that every draw from it advances, so the tests of real draws reset it first and see the
 * same numbers in whatever order they run. The last test goes through hookedDraw instead, where
 * scripted answers replace the source.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "sim/random.h"
#include "sim/sim.h"
#include "sim/draw_script.h"
#include "support/test_random.h"

namespace kb {
namespace {

bool sameState(const RandomState& a, const RandomState& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(DrawUniform, BelowTwoReturnsOneWithoutTouchingTheSource) {
    resetRandom();
    const RandomState before = randomState;
    for (int n : {1, 0, -5, -32768}) {
        EXPECT_EQ(drawUniform(static_cast<int16>(n)), 1) << n;
        EXPECT_TRUE(sameState(before, randomState)) << n;
    }
    test::ScriptedDraws script;  // nothing may reach the seam either
    EXPECT_EQ(drawUniform(1), 1);
    EXPECT_EQ(drawUniform(0), 1);
    EXPECT_TRUE(script.finished());
}

TEST(DrawUniform, StaysInRangeAndReachesBothEnds) {
    resetRandom();
    for (int n : {2, 3, 10, 90, 100, 840, 9801, 10000, 32767}) {
        bool sawOne = false, sawN = false;
        // Enough draws that missing an end by chance is negligible: for n = 100, one given value
        // stays out of 2000 draws with probability 0.99^2000, about 2e-9. The largest product, 200
        // x 32767 = 6553400, still fits an int.
        const int draws = n <= 100 ? 2000 : 200 * n;
        for (int k = 0; k < draws; ++k) {
            const int v = drawUniform(static_cast<int16>(n));
            ASSERT_GE(v, 1) << n;
            ASSERT_LE(v, n) << n;
            sawOne |= v == 1;
            sawN |= v == n;
        }
        EXPECT_TRUE(sawOne && sawN) << n;
    }
}

TEST(DrawUniform, SameFixedSequenceAfterEveryReset) {
    resetRandom();
    std::vector<int> first;
    for (int k = 0; k < 50; ++k) first.push_back(drawUniform(10000));
    resetRandom();
    for (int k = 0; k < 50; ++k) EXPECT_EQ(drawUniform(10000), first[k]);

    seedRandom(12345);
    std::vector<int> seeded;
    for (int k = 0; k < 50; ++k) seeded.push_back(drawUniform(10000));
    EXPECT_NE(seeded, first);
    seedRandom(12345);
    for (int k = 0; k < 50; ++k) EXPECT_EQ(drawUniform(10000), seeded[k]);
    resetRandom();
}

// Chi-square of drawUniform(n) over n equally likely cells; the bound is
// about 5 standard deviations above the mean (n - 1), so it only fails for
// a real bias, and the fixed start makes it deterministic.
double chiSquare(int n, int perCell) {
    // Draws start at 1, so the cells are indexed by the value itself and cell 0 stays unused.
    std::vector<long> cells(n + 1, 0);
    const long draws = static_cast<long>(n) * perCell;
    for (long k = 0; k < draws; ++k) ++cells[drawUniform(static_cast<int16>(n))];
    double chi = 0;
    for (int v = 1; v <= n; ++v) {
        const double d = static_cast<double>(cells[v]) - perCell;
        chi += d * d / perCell;
    }
    return chi;
}

TEST(DrawUniform, UniformUpToTenThousand) {
    resetRandom();
    for (int n : {2, 7, 90, 100, 840, 10000}) {
        const double dof = n - 1;
        // A chi-square with dof degrees of freedom has variance 2 x dof. For n = 2 the bound is 1
        // + 7.07 + 10, about 18.1; the added 10 gives room to the skewed distributions of small n
        // and hardly matters at n = 10000.
        EXPECT_LT(chiSquare(n, 400), dof + 5 * std::sqrt(2 * dof) + 10) << n;
    }
    resetRandom();
}

TEST(DrawUniform, SeamAnswersRealDrawsAndReportsMismatches) {
    {
        test::ScriptedDraws script;
        script.expect(10, 7).expect(90, 45);
        EXPECT_EQ(hookedDraw(10), 7);
        EXPECT_EQ(hookedDraw(90), 45);
        EXPECT_TRUE(script.finished());
    }
    {
        test::ScriptedDraws script;
        script.expect(10, 7).expect(90, 1);
        hookedDraw(10);
        EXPECT_FALSE(script.finished());  // one draw too few
        hookedDraw(90);
        hookedDraw(90);
        EXPECT_FALSE(script.finished());  // one draw too many
    }
    {
        test::ScriptedDraws script;
        script.expect(10, 7);
        hookedDraw(11);
        EXPECT_FALSE(script.finished());  // wrong range
    }
    // Each script lives in its own block, so by here all have ended and none may have left its
    // hook installed, or later draws through hookedDraw would still reach it.
    EXPECT_EQ(drawHook, nullptr);
}

}  // namespace
}  // namespace kb
