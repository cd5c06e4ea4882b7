/*
 * Checks the discipline matrix view through the emulated console and scripted keys: where headings
 * and values stand, how a value too wide for its column is shown, and how the view waits for a
 * key.
 */
#include <gtest/gtest.h>

#include "screen/matrixview.h"
#include "spine_support.h"

namespace kb {
namespace {

using testing_support::textAt;

using testing_support::countingIdle;
using testing_support::g_idleSteps;

class MatrixViewTest : public testing_support::SpineScreenTest {};

TEST_F(MatrixViewTest, LayoutOfTheDefaultMatrixAndAWideValue) {
    disciplineMatrix.at(10, 5) = 12345;
    // The key must be queued before the call, because the view returns only after a key press.
    keys.key('x');
    ShowDisciplineMatrix();
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(textAt(2, 38, 17), "Disziplinarmatrix");
    EXPECT_EQ(textAt(8, 21, 52), " Haerte:  0   1   2   3   4   5   6   7   8   9  10 ");
    EXPECT_EQ(textAt(9, 23, 25), "W= 1    0   0   0   0   0");
    // The values stand under their heading numbers: hardness 10 ends in
    // column 71, under the "10".
    EXPECT_EQ(platform::charAt(71, 8), '0');
    // W = n stands in row 8 + n, so W=10 is in row 18.
    EXPECT_EQ(textAt(18, 23, 5), "W=10 ");
    EXPECT_NE(textAt(18, 23, 80 - 22).find("12345"), std::string::npos);
    EXPECT_EQ(platform::console().at(23, 9).fg, 1);
    EXPECT_EQ(textAt(23, 23, 18), "(Taste druecken)  ");
    EXPECT_TRUE(platform::console().cursorVisible);
    // The heading is in the inverse colours of row 8.
    EXPECT_EQ(platform::console().at(21, 8).fg, screenShadow.bg[7][20]);
}

TEST_F(MatrixViewTest, WaitsWithoutSimulatingAndLeavesAScanCodeWaiting) {
    platform::setIdleWork(&countingIdle);
    // The counter is shared by the tests and must start at 0 for the check below to mean anything.
    g_idleSteps = 0;
    keys.idle(3);
    keys.extended(68);
    ShowDisciplineMatrix();
    EXPECT_EQ(g_idleSteps, 0);
    // The wait ends on the first part of the extended key; its scan code 68 stays for the next
    // reader.
    ASSERT_TRUE(platform::keyWaiting());
    EXPECT_EQ(platform::readKey(), 68);
}

}  // namespace
}  // namespace kb
