/*
 * Checks the text screen of 80 columns and 25 rows that the program writes to, by driving it and
 * reading its cells back. The tests place the cursor, choose colours, write, and then look at the
 * result through console(), rowText and charAt. Screen positions count from 1, while the strings
 * from rowText count from 0. The tests share one console, so the fixture brings it to a known
 * state before each of them.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"

using namespace kb::platform;

namespace {

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The colours must be set before clearConsole, which paints its blanks in the writing
        // colours; the tests rely on cells that start as 7 on 0.
        setColours(7, 0);
        setWrap(false);
        showCursor(true);
        clearConsole();
    }
    void TearDown() override { setWrap(false); }
};

}  // namespace

TEST_F(ConsoleTest, WritesAtTheCursorInTheWritingColours) {
    gotoXY(10, 3);
    setColours(14, 1);
    writeText("Tor");
    // Column 10 is index 9 of the row string.
    EXPECT_EQ(rowText(3).substr(9, 3), "Tor");
    const Cell& c = console().at(11, 3);
    EXPECT_EQ(c.ch, 'o');
    EXPECT_EQ(c.fg, 14);
    EXPECT_EQ(c.bg, 1);
    EXPECT_EQ(console().cursorX, 13);
    EXPECT_EQ(console().cursorY, 3);
    // Cells before and after keep the colours they had.
    EXPECT_EQ(console().at(9, 3).fg, 7);
    EXPECT_EQ(console().at(13, 3).bg, 0);
}

TEST_F(ConsoleTest, WithWrapOffCharactersPastColumn80AreDropped) {
    gotoXY(78, 5);
    writeText("abcdef");
    EXPECT_EQ(rowText(5).substr(77), "abc");
    EXPECT_EQ(rowText(6), std::string(80, ' '));
    // "a", "b" and "c" fill columns 78 to 80. The cursor then rests at 81, one past the edge, and
    // "def" is dropped there.
    EXPECT_EQ(console().cursorX, 81);
    EXPECT_EQ(console().cursorY, 5);
}

TEST_F(ConsoleTest, LastCellOfTheScreenScrollsNothing) {
    gotoXY(1, 1);
    writeText("erste");
    gotoXY(80, 25);
    // "X" takes the last cell and "Y" has no place to go. A screen that scrolled would have moved
    // "erste" off row 1.
    writeText("XY");
    EXPECT_EQ(charAt(80, 25), 'X');
    EXPECT_EQ(rowText(1).substr(0, 5), "erste");
    EXPECT_EQ(console().cursorY, 25);
}

TEST_F(ConsoleTest, WithWrapOnTheTextContinuesOnTheNextRow) {
    setWrap(true);
    gotoXY(79, 2);
    writeText("abc");
    EXPECT_EQ(charAt(79, 2), 'a');
    EXPECT_EQ(charAt(80, 2), 'b');
    EXPECT_EQ(charAt(1, 3), 'c');
}

TEST_F(ConsoleTest, LineBreakGoesToColumnOneOfTheNextRowAndStopsOnRow25) {
    gotoXY(40, 7);
    setColours(12, 3);
    writeText("a\nb");
    EXPECT_EQ(charAt(40, 7), 'a');
    EXPECT_EQ(charAt(1, 8), 'b');
    EXPECT_EQ(console().at(1, 8).fg, 12) << "a line break keeps the writing colours";
    gotoXY(5, 25);
    lineBreak();
    EXPECT_EQ(console().cursorX, 1);
    EXPECT_EQ(console().cursorY, 25);
    writeChar('z');
    EXPECT_EQ(charAt(1, 25), 'z');
    EXPECT_EQ(rowText(24)[0], ' ') << "nothing scrolled";
}

TEST_F(ConsoleTest, PositionsOutsideTheScreenAreIgnored) {
    gotoXY(5, 5);
    // Each pair has at least one coordinate just outside 1 to 80 or 1 to 25, or well below it; the
    // cursor has to stay at 5,5 as a whole, without taking over the valid half.
    for (auto [x, y] : {std::pair{0, 5}, {81, 5}, {5, 0}, {5, 26}, {-3, -3}}) {
        gotoXY(x, y);
        EXPECT_EQ(console().cursorX, 5);
        EXPECT_EQ(console().cursorY, 5);
    }
}

TEST_F(ConsoleTest, ClearPaintsBlanksInTheWritingColoursAndHomesTheCursor) {
    gotoXY(30, 12);
    writeText("x");
    setColours(0, 7);
    clearConsole();
    for (int y : {1, 12, 25})
        for (int x : {1, 30, 80}) {
            EXPECT_EQ(console().at(x, y), (Cell{' ', 0, 7})) << x << "," << y;
        }
    EXPECT_EQ(console().cursorX, 1);
    EXPECT_EQ(console().cursorY, 1);
}

TEST_F(ConsoleTest, DirtyFlagsFollowRealChanges) {
    Console& c = console();
    // Cleared by hand, because the fixture's own clearing and cursor calls may have left flags
    // set.
    c.dirtyRows = 0;
    c.cursorDirty = false;
    gotoXY(1, 4);
    EXPECT_TRUE(c.cursorDirty);
    EXPECT_EQ(c.dirtyRows, 0u) << "moving the cursor changes no row";
    writeText(" ");  // the same blank in the same colours: no change
    EXPECT_EQ(c.dirtyRows, 0u);
    writeText("k");
    // Row y has bit y - 1, so row 4 is bit 3.
    EXPECT_EQ(c.dirtyRows, 1u << 3);
    c.cursorDirty = false;
    showCursor(true);
    EXPECT_FALSE(c.cursorDirty) << "already shown";
    showCursor(false);
    EXPECT_TRUE(c.cursorDirty);
    EXPECT_FALSE(c.cursorVisible);
}
