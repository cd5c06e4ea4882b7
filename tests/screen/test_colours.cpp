/*
 * Applies colour texts to the shadow and reads the result straight out of screenShadow. A text is
 * a list of numbers: a foreground and a background for each of seven areas, from row 1 down to
 * rows 22 to 25, then the highlight colour. The shadow is shared global state, and a new colour
 * can depend on what the cell held before, so the fixture resets it ahead of each test and
 * TokenRules resets it again between texts.
 */
#include <gtest/gtest.h>

#include "screen/colours.h"
#include "screen/screen.h"

namespace kb {
namespace {

struct AreaColours {
    int firstRow, lastRow;
    int fg, bg;
};

void expectRows(const AreaColours& a) {
    for (int r = a.firstRow; r <= a.lastRow; ++r)
        for (int c : {1, 40, 80}) {
            // Rows and columns count from 1 here, the shadow's arrays from 0.
            EXPECT_EQ(screenShadow.fg[r - 1][c - 1], a.fg) << "row " << r << " column " << c;
            EXPECT_EQ(screenShadow.bg[r - 1][c - 1], a.bg) << "row " << r << " column " << c;
        }
}

class ColourTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitColourSchemes();
        ResetShadow();
    }
};

TEST_F(ColourTest, BuiltInTextsAreExact) {
    const char* expected[9] = {
        "12 0 13 0  4 7 1  7 1  7 0  3 0 7  8", "12 0 13 0  0 7 4  7 4  7 0  2 0 7  8",
        "12 0 13 0 14 7 1  7 1  7 0  3 0 7 11", "12 0 13 0 14 7 4  7 4  7 0  2 0 7  8",
        "12 0 13 0  0 7 1 15 9 15 0 14 0 7 11", "12 0 13 0  0 7 1 15 9 15 0 10 0 7  7",
        "12 0 13 0  0 7 1 15 1 15 0 14 0 7 11", "12 0 13 0  0 7 4 15 4 15 0 14 0 7  7",
        " 7 0  7 0  0 7 0  7 0  7 0  7 7 0  8"};
    for (int n = 1; n <= 9; ++n) {
        EXPECT_EQ(ColourScheme(n), expected[n - 1]) << "scheme " << n;
        EXPECT_EQ(ColourScheme(n).size(), 36u);
    }
    // No text has been applied yet, so 11 is what the set-up leaves; a text without a fifteenth
    // number keeps it.
    EXPECT_EQ(HighlightTextColour(), 11);
}

TEST_F(ColourTest, SchemeOneOnTheInitialShadow) {
    ApplyColourSpec(ColourScheme(1));
    expectRows({1, 1, 12, 0});
    expectRows({2, 2, 13, 0});
    expectRows({3, 5, 4, 7});
    expectRows({6, 20, 1, 7});
    expectRows({21, 21, 0, 3});
    expectRows({22, 25, 0, 7});
    EXPECT_EQ(HighlightTextColour(), 8);
}

TEST_F(ColourTest, SchemeNineOverSchemeOneKeepsThePromptAreaDarkOnLight) {
    ApplyColourSpec(ColourScheme(1));
    ApplyColourSpec(ColourScheme(9));
    expectRows({1, 2, 7, 0});
    expectRows({3, 20, 0, 7});
    expectRows({21, 21, 0, 7});
    // 7 meets the background 7 and becomes 0, then 0 meets 0 and becomes 7.
    expectRows({22, 25, 0, 7});
    EXPECT_EQ(HighlightTextColour(), 8);
}

TEST_F(ColourTest, BlocksOfTheTeamOneLineupsAlternate) {
    // The fourth pair (4 7) goes to the first, third and fifth block of three rows from row 6 on,
    // the fifth pair (2 7) to the blocks between.
    ApplyColourSpec("0 7 0 7 0 7 4 7 2 7");
    for (int r : {6, 8, 12, 14, 18, 20}) EXPECT_EQ(screenShadow.fg[r - 1][0], 4) << r;
    for (int r : {9, 11, 15, 17}) EXPECT_EQ(screenShadow.fg[r - 1][0], 2) << r;
    EXPECT_EQ(screenShadow.fg[20][0], 0);  // row 21 untouched
}

TEST_F(ColourTest, TokenRules) {
    // Non-numbers use up their position; missing numbers leave the rest.
    ApplyColourSpec("1 x 3");
    EXPECT_EQ(screenShadow.fg[0][0], 1);
    EXPECT_EQ(screenShadow.bg[0][0], 7);
    EXPECT_EQ(screenShadow.fg[1][0], 3);
    EXPECT_EQ(screenShadow.bg[1][0], 7);
    EXPECT_EQ(screenShadow.fg[2][0], 0);
    EXPECT_EQ(HighlightTextColour(), 11);

    ResetShadow();
    ApplyColourSpec("");
    ApplyColourSpec("      ");
    expectRows({1, 25, 0, 7});

    // Out of range colours change nothing at their position.
    ApplyColourSpec("16 -1 5 1");
    expectRows({1, 1, 0, 7});
    expectRows({2, 2, 5, 1});

    // A token is read from its first 16 characters: seventeen characters
    // "00000000000000012" are read as 1.
    ResetShadow();
    ApplyColourSpec("00000000000000012 3x 5");
    EXPECT_EQ(screenShadow.fg[0][0], 1);
    EXPECT_EQ(screenShadow.bg[0][0], 7);  // "3x" is no number
    EXPECT_EQ(screenShadow.fg[1][0], 5);

    // The text ends at its first NUL.
    ResetShadow();
    // The length is passed because a plain literal would already end at the NUL. Were reading to
    // go on, the 5 could reach a colour.
    ApplyColourSpec(std::string_view("4\0 5", 4));
    EXPECT_EQ(screenShadow.fg[0][0], 4);
    EXPECT_EQ(screenShadow.bg[0][0], 7);
}

TEST_F(ColourTest, TextIsReadOnlyUpToEightyCharacters) {
    // Fourteen ones, then the fifteenth number beyond column 80.
    std::string colours;
    // The ones take 28 characters and blanks fill up to 80. The first text therefore has its 9 in
    // column 81, the second in column 80, the last one read.
    for (int k = 0; k < 14; ++k) colours += "1 ";
    colours.resize(80, ' ');
    ApplyColourSpec(colours + "9");
    EXPECT_EQ(HighlightTextColour(), 11);
    ApplyColourSpec(colours.substr(0, 79) + "9");
    EXPECT_EQ(HighlightTextColour(), 9);
}

TEST_F(ColourTest, HighlightIsShownByItsLowFourBits) {
    ApplyColourSpec("0 7 0 7 0 7 0 7 0 7 0 7 0 7 300");
    // 300 is 256 + 32 + 12, so 12 is left.
    EXPECT_EQ(HighlightTextColour(), 300 & 15);
    ApplyColourSpec("0 7 0 7 0 7 0 7 0 7 0 7 0 7 14");
    EXPECT_EQ(HighlightTextColour(), 14);
}

}  // namespace
}  // namespace kb
