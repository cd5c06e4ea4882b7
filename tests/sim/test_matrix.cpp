// The discipline matrix: built-in rows, the row-text reader and the
// start-up defaults of the simulation parameters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/sim.h"

namespace kb {
namespace {

std::vector<int> matrixRow(int row) {
    std::vector<int> out;
    for (int c = 0; c <= 10; ++c) out.push_back(disciplineMatrix.at(row, c));
    return out;
}

TEST(DisciplineMatrix, DefaultsAndParameterDefaults) {
    simParameters = SimParameters{};
    simParameters.goalkeeperDie = 5;
    simParameters.redCardRate = 1;
    simParameters.extraTime = true;
    simParameters.shootout = true;
    simParameters.obfRule = false;        // not the simulation's to reset
    simParameters.gamesPerBatch = 77;
    for (int r = 1; r <= 10; ++r) (void)parseMatrixRow(disciplineMatrix, r, "9 9 9 9 9 9 9 9 9 9 9");
    setSimulationDefaults(simParameters, disciplineMatrix);

    EXPECT_EQ(matrixRow(1), (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 2, 2, 3, 3}));
    EXPECT_EQ(matrixRow(7), (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5}));
    EXPECT_EQ(matrixRow(8), matrixRow(7));
    EXPECT_EQ(matrixRow(10), (std::vector<int>{0, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6}));
    const DisciplineMatrix builtIn = builtInMatrix();
    for (int r = 1; r <= 10; ++r)
        for (int c = 0; c <= 10; ++c) EXPECT_EQ(builtIn.at(r, c), disciplineMatrix.at(r, c));
    // The mean bookings per column, times 10, and columns that never fall.
    const int sums[11] = {0, 2, 6, 10, 14, 18, 23, 28, 33, 39, 45};
    for (int c = 0; c <= 10; ++c) {
        int sum = 0;
        for (int r = 1; r <= 10; ++r) {
            sum += disciplineMatrix.at(r, c);
            if (r > 1) {
                EXPECT_GE(disciplineMatrix.at(r, c), disciplineMatrix.at(r - 1, c));
            }
        }
        EXPECT_EQ(sum, sums[c]) << "column " << c;
    }

    const SimParameters& p = simParameters;
    EXPECT_EQ(p.redCardRate, 75);
    EXPECT_EQ(p.penaltyDie, 40);
    EXPECT_EQ(p.penaltyPercent, 10);
    EXPECT_EQ(p.penaltyMissPercent, 0);
    EXPECT_EQ(p.goalkeeperDie, 28);
    EXPECT_EQ(p.sweeperDie, 30);
    EXPECT_FALSE(p.extraTime);
    EXPECT_FALSE(p.shootout);
    EXPECT_FALSE(p.obfRule);
    EXPECT_EQ(p.gamesPerBatch, 77);
    simParameters = SimParameters{};
    setSimulationDefaults(simParameters, disciplineMatrix);
}

TEST(ParseMatrixRow, RowTexts) {
    struct Case {
        std::string text;
        std::vector<int> row;
        int columns;  // read from the text
    };
    const Case cases[] = {
        {"  3   4 5", {3, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0}, 3},
        {"", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"     ", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"1 2 x 4", {1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2},
        {"1 2 3 4 5 6 7 8 9 10 11 12 13", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 11},
        {"-1 +2", {-1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2},
        {"1\t2 3", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},       // tab: one unreadable token
        {"7 3, 4", {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1},       // the unreadable column holds 0
        {"2 + - 5", {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1},      // a sign alone is no number
        {"32767 -32768 32768", {32767, -32768, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2},  // beyond 16 bits
        {"1 2 ", {1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2},
        // A token is cut to 16 characters, then the rest of it is passed over.
        {"00000000000000012345 6", {1, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2},
    };
    for (const Case& c : cases) {
        (void)parseMatrixRow(disciplineMatrix, 4, "9 9 9 9 9 9 9 9 9 9 9");
        (void)parseMatrixRow(disciplineMatrix, 4, c.text);
        EXPECT_EQ(matrixRow(4), c.row) << "'" << c.text << "'";
        // The pure form reads the same into a matrix of its own.
        DisciplineMatrix own = disciplineMatrix;
        own.at(4, 0) = 99;
        EXPECT_EQ(parseMatrixRow(own, 4, c.text), c.columns) << "'" << c.text << "'";
        for (int h = 0; h <= 10; ++h) EXPECT_EQ(own.at(4, h), c.row[static_cast<std::size_t>(h)]) << "'" << c.text << "'";
    }
    const DisciplineMatrix before = disciplineMatrix;
    DisciplineMatrix own;
    (void)parseMatrixRow(own, 1, "5 5 5");
    for (int h = 0; h <= 10; ++h) EXPECT_EQ(disciplineMatrix.at(1, h), before.at(1, h)) << "the program's matrix stays";
    // Row numbers outside 1..10 change nothing.
    setSimulationDefaults(simParameters, disciplineMatrix);
    (void)parseMatrixRow(disciplineMatrix, 0, "5 5 5");
    (void)parseMatrixRow(disciplineMatrix, 11, "5 5 5");
    EXPECT_EQ(matrixRow(1), (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 2, 2, 3, 3}));
    setSimulationDefaults(simParameters, disciplineMatrix);
}

}  // namespace
}  // namespace kb
