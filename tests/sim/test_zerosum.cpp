// Zero-sum games: hand-solved games, degenerate ones, and random games
// against a search over a grid of mixes.
#include <gtest/gtest.h>

#include <random>

#include "sim/zerosum.h"

namespace kb {
namespace {

PayoffMatrix game(std::size_t rows, std::size_t cols, std::vector<double> cells) {
    return PayoffMatrix{rows, cols, std::move(cells)};
}

void expectMix(const std::vector<double>& mix, std::size_t size) {
    ASSERT_EQ(mix.size(), size);
    double sum = 0;
    for (double x : mix) {
        EXPECT_GE(x, 0);
        sum += x;
    }
    EXPECT_NEAR(sum, 1, 1e-12);
}

// Valid mixes whose guarantees are recomputed here and meet at the value.
void expectEquilibrium(const PayoffMatrix& g, const GameSolution& s, double value) {
    expectMix(s.rowMix, g.rows);
    expectMix(s.colMix, g.cols);
    EXPECT_NEAR(s.value, value, 1e-9);
    EXPECT_NEAR(GuaranteeOf(g, s.rowMix), value, 1e-9);
    EXPECT_NEAR(BoundOf(g, s.colMix), value, 1e-9);
    EXPECT_DOUBLE_EQ(s.rowGuarantee, GuaranteeOf(g, s.rowMix));
    EXPECT_DOUBLE_EQ(s.colBound, BoundOf(g, s.colMix));
}

TEST(ZeroSumGame, HandSolvedGames) {
    struct Case {
        const char* name;
        PayoffMatrix g;
        double value;
        std::vector<double> rowMix, colMix;  // empty: not unique
    };
    const Case cases[] = {
        {"saddle point", game(2, 3, {4, 2, 3, 1, 0, 5}), 2, {1, 0}, {0, 1, 0}},
        {"matching pennies", game(2, 2, {1, -1, -1, 1}), 0, {0.5, 0.5}, {0.5, 0.5}},
        {"fully mixed 2x2", game(2, 2, {3, -1, -2, 1}), 1.0 / 7, {3.0 / 7, 4.0 / 7}, {2.0 / 7, 5.0 / 7}},
        {"dominated row", game(3, 2, {1, -1, -1, 1, -2, -2}), 0, {0.5, 0.5, 0}, {0.5, 0.5}},
        {"all equal", game(5, 3, std::vector<double>(15, 0.7)), 0.7, {}, {}},
        {"one row", game(1, 3, {2, 0.5, 1}), 0.5, {1}, {0, 1, 0}},
        {"one column", game(5, 1, {0.1, 0.9, -1, 0.9, 0.3}), 0.9, {}, {1}},
        {"one pairing", game(1, 1, {-1.25}), -1.25, {1}, {1}},
        // Rows 1 and 3 equal, row 5 and column 3 guarantee 0 alone, and so
        // do the even mixes of rows 1, 2 and of columns 1, 2.
        {"5x3, many equilibria", game(5, 3, {1, -1, 0, -1, 1, 0, 1, -1, 0, -3, -3, -3, 0, 0, 0}), 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GameSolution s = SolveZeroSumGame(c.g);
        expectEquilibrium(c.g, s, c.value);
        for (std::size_t i = 0; i < c.rowMix.size(); ++i) EXPECT_NEAR(s.rowMix[i], c.rowMix[i], 1e-9);
        for (std::size_t j = 0; j < c.colMix.size(); ++j) EXPECT_NEAR(s.colMix[j], c.colMix[j], 1e-9);
    }
}

// Every row mix of a grid with step 1/n over five rows, by recursion.
template <typename F>
void forEachMix(std::size_t size, int n, F&& f) {
    std::vector<double> mix(size);
    auto place = [&](auto&& self, std::size_t k, int left) -> void {
        if (k + 1 == size) {
            mix[k] = static_cast<double>(left) / n;
            f(mix);
            return;
        }
        for (int a = 0; a <= left; ++a) {
            mix[k] = static_cast<double>(a) / n;
            self(self, k + 1, left - a);
        }
    };
    place(place, 0, n);
}

// Random 5 x 3 games, some of small integers (ties and degenerate bases
// everywhere): no mix of the grids does better for its side than the
// equilibrium, and the grids' best come close to it.
TEST(ZeroSumGame, RandomGamesAgainstGridsOfMixes) {
    std::mt19937 random(20270103);
    std::uniform_real_distribution<double> real(-3, 3);
    std::uniform_int_distribution<int> small(-1, 1);
    for (int k = 0; k < 24; ++k) {
        SCOPED_TRACE(k);
        PayoffMatrix g{5, 3, std::vector<double>(15)};
        for (double& x : g.cells) x = k % 3 == 2 ? small(random) : real(random);
        const GameSolution s = SolveZeroSumGame(g);
        expectMix(s.rowMix, 5);
        expectMix(s.colMix, 3);
        EXPECT_NEAR(s.rowGuarantee, s.colBound, 1e-9);
        EXPECT_NEAR(s.value, s.rowGuarantee, 1e-9);

        double bestRow = -1e9, bestCol = 1e9;
        forEachMix(5, 24, [&](const std::vector<double>& p) { bestRow = std::max(bestRow, GuaranteeOf(g, p)); });
        forEachMix(3, 120, [&](const std::vector<double>& q) { bestCol = std::min(bestCol, BoundOf(g, q)); });
        EXPECT_LE(bestRow, s.value + 1e-9);
        EXPECT_GE(bestCol, s.value - 1e-9);
        EXPECT_GT(bestRow, s.value - 0.3);   // the grids' steps are 1/24 and 1/120
        EXPECT_LT(bestCol, s.value + 0.06);
    }
}

}  // namespace
}  // namespace kb
