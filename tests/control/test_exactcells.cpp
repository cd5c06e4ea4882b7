// Exact cells: the scheduler computes a pairing exactly where the exact
// module's estimate fits one step, shows it at once and never plays it;
// the other pairings are simulated as ever. A reset of the statistics drops
// the exact figures, and the pairing is looked at afresh.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "control/mainloop.h"
#include "control_support.h"
#include "exact/exact.h"
#include "platform/platform.h"
#include "support/lineup_figures.h"

namespace kb {
namespace {

using control_testing::makeLineup;
using control_testing::textAt;

std::string countField(int i, int j) { return textAt(3 * i + 5, 21 * j + 4, 10); }
std::string percentLine(int i, int j) { return textAt(3 * i + 3, 21 * j, 19); }

double estimate(int i, int j) {
    Lineup one = team1(i);
    Lineup two = team2(j);
    buildDrawTable(one, simParameters.obfRule);
    buildDrawTable(two, simParameters.obfRule);
    return exactCostEstimate(one, two, simParameters, disciplineMatrix);
}

// UN3 with extra time: the cost grows steeply with the hardness of both
// sides. a has none, so its pairings are cheap; b, x and y have hardness in
// three rows or more, so b's pairings cost seconds and are simulated.
class ExactCellsTest : public control_testing::ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        platform::setArguments({});
        UseExactCells(true);
        arrange();
    }
    void arrange() {
        clearAllLineupsAndStats();
        simParameters.obfRule = false;
        simParameters.extraTime = true;
        makeLineup(team1(1), 20, 10);
        team1(2) = support::build(support::kUsualFigures[0]);
        team2(1) = support::build(support::kUsualFigures[7]);
        team2(2) = support::build(support::kUsualFigures[5]);
        for (int j = 1; j <= 2; ++j) {
            ASSERT_LT(estimate(1, j), kExactCellBudget / 2) << "a-" << j;
            ASSERT_GT(estimate(2, j), kExactCellBudget * 10) << "b-" << j;
        }
        DrawMainScreen();
    }
    void TearDown() override {
        UseExactCells(false);
        ControlTest::TearDown();
    }
    // Steps until every active pairing has been looked at (one a step).
    void decideAll() {
        for (int n = 0; n < 15 && undecided() > 0; ++n) ASSERT_TRUE(SchedulerStep());
        ASSERT_EQ(undecided(), 0);
    }
    static int undecided() {
        int n = 0;
        for (int i = 1; i <= 5; ++i)
            for (int j = 1; j <= 3; ++j)
                if (team1(i).active() && team2(j).active() && stats(i, j).method == PairingMethod::Undecided) ++n;
        return n;
    }
    static PairingMethod method(int i, int j) { return stats(i, j).method; }
};

TEST_F(ExactCellsTest, CheapPairingsAreShownExactAtOnceAndNeverPlayed) {
    // A number field is open at row 23, column 14: the cell is drawn
    // around it.
    GotoRC(23, 14);
    ASSERT_EQ(countField(1, 1), "         0");
    ASSERT_TRUE(SchedulerStep());
    EXPECT_EQ(method(1, 1), PairingMethod::Exact);
    EXPECT_EQ(countField(1, 1), "     exakt");
    EXPECT_NE(percentLine(1, 1), std::string(19, ' '));
    EXPECT_NE(textAt(21, 21, 19), std::string(19, ' ')) << "the column total at once too";
    EXPECT_EQ(batchCounter, 0) << "no batch played";
    const platform::Console& c = platform::console();
    EXPECT_EQ(c.cursorX, 14);
    EXPECT_EQ(c.cursorY, 23);
    EXPECT_TRUE(c.cursorVisible);

    // The figures are the exact module's for a against x, in that order.
    Lineup one = team1(1);
    Lineup two = team2(1);
    buildDrawTable(one, false);
    buildDrawTable(two, false);
    const ExactResult r = computeExact(one, two, simParameters, disciplineMatrix, {}).outcome;
    const ExactFigures& f = stats(1, 1).exact;
    EXPECT_EQ(f, (ExactFigures{r.win, r.draw, r.loss, r.goals1, r.goals2}));

    decideAll();
    EXPECT_EQ(method(1, 2), PairingMethod::Exact);
    EXPECT_EQ(method(2, 1), PairingMethod::Simulated);
    EXPECT_EQ(method(2, 2), PairingMethod::Simulated);
    const std::string exactCell = percentLine(1, 2);

    displaySettings.updateFrequency = 1;
    for (int n = 0; n < 20; ++n) ASSERT_TRUE(SchedulerStep());
    for (int j = 1; j <= 2; ++j) {
        EXPECT_EQ(stats(1, j).games, 0) << j;
        EXPECT_EQ(countField(1, j), "     exakt") << j;
        EXPECT_EQ(stats(2, j).games, 10 * 10) << "the batches go to the simulated pairings: " << j;
        EXPECT_EQ(countField(2, j), "       100") << j;
    }
    EXPECT_EQ(stats(1, 1).exact, f);
    EXPECT_EQ(percentLine(1, 2), exactCell);
}

TEST_F(ExactCellsTest, OverBudgetPairingsAreLookedAtOnceThenSimulatedAsEver) {
    decideAll();
    // Looking at a pairing plays nothing and draws nothing.
    EXPECT_EQ(stats(2, 1), (PairingStats{.method = PairingMethod::Simulated}));
    EXPECT_EQ(countField(2, 1), "         0");
    int i = 0, j = 0;
    ASSERT_TRUE(ChoosePairing(i, j));
    EXPECT_EQ(std::make_pair(i, j), std::make_pair(2, 1));
    for (int n = 1; n <= 5; ++n) SchedulerStep();
    EXPECT_EQ(countField(2, 1), "        30");
    EXPECT_EQ(countField(2, 2), "        20");
}

TEST_F(ExactCellsTest, AResetDropsTheExactFiguresAndThePairingIsLookedAtAgain) {
    const struct {
        const char* keys;
        std::vector<std::pair<int, int>> reset;
        std::vector<PairingMethod> after;  // of the reset pairings, in order
    } cases[] = {
        // a's row values typed anew: still cheap, other figures
        {"a 30\r0\r25\r25\r25\r\r", {{1, 1}, {1, 2}}, {PairingMethod::Exact, PairingMethod::Exact}},
        // b copied onto a: a's pairings now cost seconds
        {"kba", {{1, 1}, {1, 2}}, {PairingMethod::Simulated, PairingMethod::Simulated}},
        // y's hardness taken away: other figures for a, and b against y is cheap
        {"yh0\r0\r0\r0\r0\r\r", {{1, 2}, {2, 2}}, {PairingMethod::Exact, PairingMethod::Exact}},
        // extra time off: every pairing looked at again; a's still cheap,
        // and b's now complete within a step's budget too
        {"pv\r", {{1, 1}, {1, 2}, {2, 1}, {2, 2}},
         {PairingMethod::Exact, PairingMethod::Exact, PairingMethod::Exact, PairingMethod::Exact}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        arrange();
        decideAll();
        for (int n = 0; n < 4; ++n) SchedulerStep();
        PairingStats before[2][2];
        for (int i = 1; i <= 2; ++i)
            for (int j = 1; j <= 2; ++j) before[i - 1][j - 1] = stats(i, j);

        keys.keys(c.keys);
        ASSERT_TRUE(DispatchKey());
        ASSERT_TRUE(keys.empty());
        for (const auto& [i, j] : c.reset) EXPECT_EQ(stats(i, j), PairingStats{}) << i << j;
        decideAll();
        for (std::size_t k = 0; k < c.reset.size(); ++k) {
            const auto [i, j] = c.reset[k];
            EXPECT_EQ(method(i, j), c.after[k]) << i << j;
            const PairingStats& was = before[i - 1][j - 1];
            if (method(i, j) != PairingMethod::Exact) continue;
            EXPECT_EQ(countField(i, j), "     exakt") << i << j;
            EXPECT_EQ(stats(i, j).games, 0) << i << j;
            if (was.method == PairingMethod::Exact) {
                EXPECT_NE(stats(i, j).exact, was.exact) << i << j;
            }
        }
        // The others keep what they had.
        for (int i = 1; i <= 2; ++i)
            for (int j = 1; j <= 2; ++j) {
                bool wasReset = false;
                for (const auto& p : c.reset) wasReset = wasReset || p == std::make_pair(i, j);
                if (wasReset) continue;
                EXPECT_EQ(method(i, j), before[i - 1][j - 1].method) << i << j;
                EXPECT_EQ(stats(i, j).exact, before[i - 1][j - 1].exact) << i << j;
            }
    }
}

// The column total with exact cells: each simulated cell counts with its
// games, each exact cell as if it had the games of the column's best-served
// simulated cell (at least one).
TEST_F(ExactCellsTest, ColumnTotalsMixExactAndSimulatedCells) {
    makeLineup(team1(3), 21, 10);
    clearLineup(team2(2));
    simParameters.gamesPerBatch = 0;  // steps count batches and redraw, play nothing
    displaySettings.updateFrequency = 1;
    auto exactCell = [](ExactFigures f) {
        PairingStats s;
        s.method = PairingMethod::Exact;
        s.exact = f;
        return s;
    };
    auto simulated = [](int32 games, int32 w, int32 d, int32 l) {
        PairingStats s{games, w, d, l, 0, 0, 0, 0};
        s.method = PairingMethod::Simulated;
        return s;
    };
    const struct {
        const char* what;
        PairingStats cells[3];  // (1..3, 1)
        const char* total;
    } cases[] = {
        {"mixed: the exact cell weighs 1000 games",
         {exactCell({0.5, 0.2, 0.3}), simulated(1000, 700, 100, 200), simulated(500, 500, 0, 0)},
         " 68.0  12.0  20.0  "},
        {"only exact cells: their mean",
         {exactCell({0.5, 0.2, 0.3}), exactCell({0.1, 0.1, 0.8}), exactCell({0.3, 0.3, 0.4})},
         " 30.0  20.0  50.0  "},
        {"a simulated cell without games yet",
         {exactCell({0.5, 0.2, 0.3}), simulated(0, 0, 0, 0), exactCell({0.25, 0.5, 0.25})},
         " 37.5  35.0  27.5  "},
        {"no exact cell: pooled as ever",
         {simulated(1000, 700, 100, 200), simulated(500, 500, 0, 0), simulated(0, 0, 0, 0)},
         " 80.0   6.7  13.3  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 1; i <= 3; ++i) stats(i, 1) = c.cells[i - 1];
        batchCounter = 1;  // a redraw is due also where nothing is left to play
        ASSERT_TRUE(SchedulerStep());
        EXPECT_EQ(textAt(21, 21, 19), c.total);
    }

    // An exact cell of a lineup emptied since does not count.
    stats(1, 1) = exactCell({0.5, 0.2, 0.3});
    stats(2, 1) = exactCell({0.1, 0.1, 0.8});
    clearLineup(team1(3));
    batchCounter = 1;
    ASSERT_TRUE(SchedulerStep());
    EXPECT_EQ(textAt(21, 21, 19), " 30.0  15.0  55.0  ");
}

TEST_F(ExactCellsTest, WithoutExactCellsEveryPairingIsSimulated) {
    UseExactCells(false);
    for (int n = 0; n < 8; ++n) ASSERT_TRUE(SchedulerStep());
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j) {
            EXPECT_EQ(stats(i, j).games, 20) << i << j;
            EXPECT_EQ(method(i, j), PairingMethod::Undecided) << i << j;
        }
}

}  // namespace
}  // namespace kb
