// Statistics reset by a command are off the screen at once: the next step
// of the main loop redraws the grid cells and the column totals, also when
// every pairing has all its games and nothing is left to simulate.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "control/mainloop.h"
#include "control_support.h"

namespace kb {
namespace {

using control_testing::makeLineup;
using control_testing::textAt;

// The three lines of grid cell (i, j) and the column total j.
std::string cell(int i, int j) {
    std::string s;
    for (int r = 0; r < 3; ++r) s += textAt(3 * i + 3 + r, 21 * j, 19) + "|";
    return s;
}
std::string total(int j) { return textAt(21, 21 * j, 19); }
std::string games(int i, int j) { return textAt(3 * i + 5, 21 * j + 4, 10); }

class GridResetTest : public control_testing::ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        platform::setArguments({});
        makeLineup(team1(1), 20, 10);
        makeLineup(team1(2), 25, 12);
        makeLineup(team2(1), 20, 10);
        makeLineup(team2(2), 22, 11);
        DrawMainScreen();
        // Every active pairing has reached its maximum: nothing is left to play.
        for (int i = 1; i <= 2; ++i)
            for (int j = 1; j <= 2; ++j)
                stats(i, j) = {kMaxGamesPerPairing, 6460000, 0, 3540000, 9, 8, 20000000, 10000000};
        batchCounter = 1;
        ASSERT_TRUE(SchedulerStep());  // the last redraw
        ASSERT_FALSE(SchedulerStep());
        ASSERT_NE(cell(1, 1).find("64.6   0.0  35.4"), std::string::npos) << cell(1, 1);
        ASSERT_NE(cell(1, 1).find("10000000"), std::string::npos);
        fullTotal = total(1);
        ASSERT_NE(fullTotal.find("64.6"), std::string::npos);
    }
    void TearDown() override {
        platform::setArguments({});
        ControlTest::TearDown();
    }
    // One turn of the main loop: a key, then a scheduler step.
    void turn(const std::string& script) {
        keys.keys(script);
        ASSERT_TRUE(DispatchKey());
        (void)SchedulerStep();
        EXPECT_TRUE(keys.empty());
    }
    std::string fullTotal;
};

TEST_F(GridResetTest, AClearedLineupLeavesItsCellsAndTheTotalsAtOnce) {
    turn("al\r");  // lineup a cleared in the editor and committed
    ASSERT_FALSE(team1(1).active());
    EXPECT_EQ(cell(1, 1), std::string(19, ' ') + "|" + std::string(19, ' ') + "|" + std::string(19, ' ') + "|");
    EXPECT_EQ(cell(1, 2).find("64.6"), std::string::npos);
    // The totals are those of lineup b alone now: the same percentages,
    // redrawn from the recomputed sums.
    EXPECT_EQ(columnTotal(1).games, kMaxGamesPerPairing);
    EXPECT_EQ(total(1), fullTotal);
    EXPECT_NE(cell(2, 1).find("10000000"), std::string::npos);
}

TEST_F(GridResetTest, EditedCopiedSwappedAndParameterResetsShowTheNewGames) {
    const struct {
        const char* keys;
        std::vector<std::pair<int, int>> reset;  // the first is played next
    } cases[] = {
        {"ah1\r\r\r\r\r\r", {{1, 1}, {1, 2}}},          // lineup a: hardness 1 in row T
        {"kba", {{1, 1}, {1, 2}}},                      // b copied onto a
        {"jxy", {{1, 1}, {1, 2}, {2, 1}, {2, 2}}},      // x and y swapped
        {"pv\r", {{1, 1}, {1, 2}, {2, 1}, {2, 2}}},     // a parameter changed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        for (int i = 1; i <= 2; ++i)
            for (int j = 1; j <= 2; ++j)
                stats(i, j) = {kMaxGamesPerPairing, 6460000, 0, 3540000, 9, 8, 20000000, 10000000};
        batchCounter = 1;
        (void)SchedulerStep();
        (void)SchedulerStep();
        for (const auto& [i, j] : c.reset) ASSERT_EQ(games(i, j), "  10000000");
        turn(c.keys);
        ASSERT_EQ(stats(1, 1).games, simParameters.gamesPerBatch) << "one batch since the reset";
        EXPECT_EQ(games(1, 1), "        10");
        for (std::size_t k = 1; k < c.reset.size(); ++k) {
            const auto [i, j] = c.reset[k];
            EXPECT_EQ(games(i, j), "         0") << i << j;
            EXPECT_EQ(textAt(3 * i + 3, 21 * j, 19), std::string(19, ' ')) << i << j;
        }
        for (int j = 1; j <= 2; ++j) {
            const PairingStats sum = columnTotal(j);
            sumColumns(j, j);
            EXPECT_EQ(sum, columnTotal(j)) << "the totals drawn are those of now";
        }
    }
}

TEST_F(GridResetTest, ALoadShowsTheRecomputedTotals) {
    const std::string dir = std::filesystem::temp_directory_path() / ("kb-gridreset-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    parameterFileName = dir + "/KELBROSA.INF";
    std::ofstream(parameterFileName, std::ios::binary)
        << "Version         = Kelbrosanter * 4\r\n"
        << "Team a          = 12-110110910-112131108-11415-102000304010000010002\r\n";
    turn("lJ");  // only lineup a: no pairing is active
    std::filesystem::remove_all(dir);
    EXPECT_EQ(cell(1, 1).find("64.6"), std::string::npos);
    EXPECT_EQ(total(1), std::string(19, ' '));
    EXPECT_EQ(columnTotal(1).games, 0);
}

}  // namespace
}  // namespace kb
