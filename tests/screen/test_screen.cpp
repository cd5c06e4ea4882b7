// The screen module (colour shadow, positioning, clearing) and the output
// helpers (numbers, BlankAhead, the prompt area, ShowMessage).
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/platform.h"
#include "screen/output.h"
#include "screen/screen.h"

using namespace kb;
namespace pf = kb::platform;

namespace {

// Starts each test with the shadow at 0 on 7 but the console cleared in 7 on 0, so a colour read
// back tells which of the two it came from. The keyboard is scripted, which lets the message tests
// run without a user.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitScreen();  // must be harmless when repeated
        pf::setBackend(&keys);
        pf::setIdleWork(nullptr);
        pf::setColours(7, 0);
        pf::clearConsole();
        pf::showCursor(true);
    }
    void TearDown() override {
        // The platform holds a pointer to the member keys, so it has to let go of it before the
        // fixture is destroyed.
        pf::setBackend(nullptr);
        pf::setIdleWork(nullptr);
        // The shadow is global and outlives the fixture; without this a test's colours would
        // remain in it.
        ResetShadow();
    }

    // Takes the column first, like GotoXY and unlike GotoRC and SetForeground. Columns count from
    // 1, the string from 0.
    static std::string text(int column, int row, int length) {
        return pf::rowText(row).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length));
    }
    static const pf::Cell& cell(int column, int row) { return pf::console().at(column, row); }
    // The colours the next text will be written in, which may differ from those of the cell under
    // the cursor.
    static int writingFg() { return pf::console().fg; }
    static int writingBg() { return pf::console().bg; }

    pf::ScriptedBackend keys;
};

// The shadow's colours of a cell.
int shadowFg(int column, int row) { return screenShadow.fg[row - 1][column - 1]; }
int shadowBg(int column, int row) { return screenShadow.bg[row - 1][column - 1]; }

}  // namespace

TEST_F(ScreenTest, InitScreenResetsTheShadowAndTurnsWrapOff) {
    SetBackground(4, 4, 2);
    // Wrap is switched on first, so that finding it off afterwards is InitScreen's doing.
    pf::setWrap(true);
    InitScreen();
    EXPECT_FALSE(pf::console().wrap);
    for (int row : {1, 4, 25})
        for (int column : {1, 4, 80}) {
            EXPECT_EQ(shadowFg(column, row), 0);
            EXPECT_EQ(shadowBg(column, row), 7);
        }
}

TEST_F(ScreenTest, ShadowCollisionRule) {
    // One call on the shadow: SetForeground when foreground is true, otherwise SetBackground. A
    // step names the row first, while the cell checked in Case names the column first.
    struct Step {
        bool foreground;
        int row, column, colour;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;  // applied after ResetShadow (fg 0, bg 7)
        int column, row, fg, bg;  // the cell checked afterwards
    };
    // The colour being set gives way when it equals the other one: it becomes 0, or 7 if the other
    // one is 0. Setting foreground 4 and then background 4 thus gives 4 on 0. Order matters for
    // the same reason: from 0 on 7, background 1 and then foreground 7 gives 7 on 1, but
    // foreground 7 set first meets the old background 7, turns into 0 and stays 0 when the
    // background becomes 1.
    const Case cases[] = {
        {"plain foreground", {{true, 3, 5, 4}}, 5, 3, 4, 7},
        {"foreground equal to background gives black", {{true, 3, 5, 7}}, 5, 3, 0, 7},
        {"background equal to foreground 0 gives light grey", {{false, 3, 5, 0}}, 5, 3, 0, 7},
        {"background equal to foreground gives black", {{true, 3, 5, 4}, {false, 3, 5, 4}}, 5, 3, 4, 0},
        {"foreground 0 on background 0 gives light grey", {{false, 3, 5, 1}, {true, 3, 5, 1}}, 5, 3, 0, 1},
        {"order matters: background first", {{false, 6, 1, 1}, {true, 6, 1, 7}}, 1, 6, 7, 1},
        {"order matters: foreground first", {{true, 6, 1, 7}, {false, 6, 1, 1}}, 1, 6, 0, 1},
        {"column 0 colours the whole row", {{true, 3, 0, 4}}, 80, 3, 4, 7},
        {"column 81 colours the whole row", {{false, 9, 81, 2}}, 40, 9, 0, 2},
        {"row 26 changes nothing", {{true, 26, 1, 4}}, 1, 25, 0, 7},
        {"row 0 changes nothing", {{true, 0, 1, 4}}, 1, 1, 0, 7},
        {"colour 16 changes nothing", {{true, 3, 1, 16}}, 1, 3, 0, 7},
        {"colour -1 changes nothing", {{false, 3, 1, -1}}, 1, 3, 0, 7},
    };
    for (const Case& c : cases) {
        // The collision rule looks at what the cell already holds, so every case has to start from
        // 0 on 7.
        ResetShadow();
        for (const Step& s : c.steps) {
            if (s.foreground)
                SetForeground(s.row, s.column, s.colour);
            else
                SetBackground(s.row, s.column, s.colour);
        }
        EXPECT_EQ(shadowFg(c.column, c.row), c.fg) << c.name;
        EXPECT_EQ(shadowBg(c.column, c.row), c.bg) << c.name;
    }
    // A single-cell change leaves the neighbours alone.
    ResetShadow();
    SetForeground(3, 5, 4);
    EXPECT_EQ(shadowFg(4, 3), 0);
    EXPECT_EQ(shadowFg(6, 3), 0);
    // Writing text never changes the shadow.
    GotoXY(5, 3);
    // Colours unlike the shadow's 4 on 7, so that a write reaching the shadow would show.
    pf::setColours(14, 1);
    WriteText("abc");
    EXPECT_EQ(shadowFg(5, 3), 4);
    EXPECT_EQ(shadowBg(6, 3), 7);
}

TEST_F(ScreenTest, GotoXYTakesTheColoursOfTheCell) {
    SetBackground(5, 10, 1);
    SetForeground(5, 10, 14);
    GotoXY(10, 5);
    EXPECT_EQ(writingFg(), 14);
    EXPECT_EQ(writingBg(), 1);
    WriteText("ab");  // both cells in the colours of the first
    EXPECT_EQ(cell(11, 5), (pf::Cell{'b', 14, 1}));
    // The console cell at column 11 now holds 14 on 1, yet the writing colours become 0 on 7:
    // GotoRC reads the shadow, not the console.
    GotoRC(5, 11);  // row, column order
    EXPECT_EQ(writingFg(), 0);
    EXPECT_EQ(writingBg(), 7);
    int x = 0, y = 0;
    GetCursor(x, y);
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 5);
}

TEST_F(ScreenTest, GotoXYOutsideTheScreenChangesNothing) {
    SetForeground(5, 0, 2);
    GotoXY(7, 5);
    // The shadow has 2 on 7 at this cell. With 12 on 3 set by hand, a rejected move that still
    // fetched the cell's colours would be noticed.
    pf::setColours(12, 3);
    // One step past each of the four edges.
    for (auto [x, y] : {std::pair{0, 5}, {81, 5}, {7, 0}, {7, 26}}) {
        GotoXY(x, y);
        int cx = 0, cy = 0;
        GetCursor(cx, cy);
        EXPECT_EQ(cx, 7);
        EXPECT_EQ(cy, 5);
        EXPECT_EQ(writingFg(), 12) << x << "," << y;
        EXPECT_EQ(writingBg(), 3);
    }
}

TEST_F(ScreenTest, InverseAndNormalColours) {
    SetBackground(2, 0, 1);
    SetForeground(2, 0, 15);
    GotoRC(2, 10);
    // Swaps the two shadow colours of the cursor's cell, 15 on 1, and leaves the shadow as it is.
    UseInverseColours();
    EXPECT_EQ(writingFg(), 1);
    EXPECT_EQ(writingBg(), 15);
    UseNormalColours();
    EXPECT_EQ(writingFg(), 15);
    EXPECT_EQ(writingBg(), 1);
    // Past column 80 the last column counts.
    SetBackground(2, 80, 4);
    GotoRC(2, 75);
    // Six characters from column 75 fill the row to column 80 and leave the cursor behind it,
    // where the shadow has no cell. The colours of column 80, 15 on 4, are used instead.
    WriteText("123456");
    UseInverseColours();
    EXPECT_EQ(writingFg(), 4);
    EXPECT_EQ(writingBg(), 15);
}

TEST_F(ScreenTest, CursorLeftSaveAndRestore) {
    SetBackground(8, 0, 2);
    GotoRC(8, 1);
    // Row 8 has 0 on 2 in the shadow; 12 on 0 differs in both parts, so it shows whether a cursor
    // call fetches the cell's colours.
    pf::setColours(12, 0);
    CursorLeft();  // column 1: nothing
    int x = 0, y = 0;
    GetCursor(x, y);
    EXPECT_EQ(x, 1);
    GotoRC(8, 5);
    pf::setColours(12, 0);
    CursorLeft();
    GetCursor(x, y);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(writingFg(), 12) << "CursorLeft keeps the writing colours";
    // Only the position comes back later, not the 12 on 0 in force now: RestoreCursor ends in the
    // shadow's colours of the cell.
    SaveCursor();
    GotoRC(20, 20);
    RestoreCursor();
    GetCursor(x, y);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 8);
    EXPECT_EQ(writingBg(), 2) << "RestoreCursor takes the cell's colours";
}

TEST_F(ScreenTest, ClearingPaintsBlanksInShadowColours) {
    // Gives neighbouring rows different backgrounds where the collision rule allows. In rows 8, 16
    // and 24 the remainder 0 meets the foreground 0 and becomes 7, so the checks compare with the
    // shadow rather than with r % 8.
    for (int r = 1; r <= 25; ++r) SetBackground(r, 0, r % 8);
    // A single odd cell: the rest of row 10 has background 2.
    SetBackground(10, 40, 4);
    for (int r = 1; r <= 25; ++r) {
        GotoRC(r, 1);
        WriteText(std::string(80, '#'));
    }
    ClearScreen();
    for (int r : {1, 9, 25}) {
        EXPECT_EQ(pf::rowText(r), std::string(80, ' '));
        EXPECT_EQ(cell(50, r).bg, shadowBg(1, r)) << r;
    }

    // Fills the screen again, so that whatever the partial clears leave alone can be told from
    // what they blank.
    for (int r = 1; r <= 25; ++r) {
        GotoRC(r, 1);
        WriteText(std::string(80, '#'));
    }
    // ClearToEndOfLine: from the cursor on, in the cursor cell's colours.
    GotoRC(10, 40);
    ClearToEndOfLine();
    EXPECT_EQ(text(1, 10, 39), std::string(39, '#'));
    EXPECT_EQ(text(40, 10, 41), std::string(41, ' '));
    // Column 60 has background 2 in the shadow but is painted in 4, the colour of the cell at
    // column 40 where clearing began.
    EXPECT_EQ(cell(60, 10).bg, 4);
    int x = 0, y = 0;
    GetCursor(x, y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 10);

    // ClearToEndOfScreen: the rest of the line and every row below.
    GotoRC(20, 70);
    ClearToEndOfScreen();
    EXPECT_EQ(text(1, 20, 69), std::string(69, '#'));
    // Columns 70 to 80 are 11 cells, the cursor's own included.
    EXPECT_EQ(text(70, 20, 11), std::string(11, ' '));
    for (int r = 21; r <= 25; ++r) {
        EXPECT_EQ(pf::rowText(r), std::string(80, ' ')) << r;
        EXPECT_EQ(cell(80, r).bg, shadowBg(1, r)) << r;
    }
    EXPECT_EQ(pf::rowText(19), std::string(80, '#'));
    GetCursor(x, y);
    EXPECT_EQ(x, 70);
    EXPECT_EQ(y, 20);

    ClearRow(3);
    EXPECT_EQ(pf::rowText(3), std::string(80, ' '));
    EXPECT_EQ(cell(1, 3).bg, shadowBg(1, 3));
}

TEST_F(ScreenTest, CursorOnOff) {
    CursorOff();
    EXPECT_FALSE(pf::console().cursorVisible);
    CursorOn();
    EXPECT_TRUE(pf::console().cursorVisible);
}

TEST_F(ScreenTest, ExitHandlerLeavesTheScreenWithTheCursorBottomRight) {
    SetBackground(25, 0, 1);
    GotoRC(3, 3);
    WriteText("bleibt");
    CursorOff();
    // The shadow has 0 on 1 in the bottom right cell. The 7 on 0 expected below is therefore
    // neither this setting nor what positioning alone would give.
    pf::setColours(14, 4);
    // The hook on top of the chain (the screen's, installed by InitScreen).
    pf::ExitHook top = pf::installExitHook(nullptr);
    // Installing a hook returns the one before it, so putting in nullptr is merely a way to read
    // the top one. It is put back before it is called.
    pf::installExitHook(top);
    ASSERT_NE(top, nullptr);
    top();
    int x = 0, y = 0;
    GetCursor(x, y);
    EXPECT_EQ(x, 80);
    EXPECT_EQ(y, 25);
    EXPECT_EQ(writingFg(), 7);
    EXPECT_EQ(writingBg(), 0);
    EXPECT_TRUE(pf::console().cursorVisible);
    EXPECT_EQ(text(3, 3, 6), "bleibt") << "the screen stays";
    EXPECT_EQ(shadowBg(1, 25), 1) << "the shadow stays";
}

TEST_F(ScreenTest, NumberFormats) {
    struct IntCase {
        std::int64_t value;
        int width;
        const char* text;
    };
    // The width is a minimum: shorter numbers get blanks on the left, longer ones are written in
    // full, and 0 or a negative width adds nothing.
    for (const IntCase& c : {IntCase{-1, 1, "-1"}, {123, 2, "123"}, {7, 4, "   7"}, {0, 0, "0"},
                             {-32768, 7, " -32768"}, {32767, -3, "32767"}}) {
        GotoRC(1, 1);
        ClearRow(1);
        GotoRC(1, 1);
        // The row is blank beforehand and the comparison takes in one more column, so a surplus
        // character behind the number fails too.
        WriteInt(static_cast<std::int16_t>(c.value), c.width);
        EXPECT_EQ(pf::rowText(1).substr(0, std::string(c.text).size() + 1), std::string(c.text) + " ")
            << "WriteInt " << c.value;
    }
    // The smallest value is written as a subtraction because C++ has no negative literals:
    // 2147483648 would be read first and does not fit a 32-bit int.
    for (const IntCase& c : {IntCase{2147483647, 12, "  2147483647"}, {-2147483647 - 1, 3, "-2147483648"},
                             {100000, 6, "100000"}, {42, 5, "   42"}}) {
        GotoRC(1, 1);
        ClearRow(1);
        GotoRC(1, 1);
        WriteLong(c.value, c.width);
        EXPECT_EQ(pf::rowText(1).substr(0, std::string(c.text).size() + 1), std::string(c.text) + " ")
            << "WriteLong " << c.value;
    }
    struct RealCase {
        int width, decimals;
        double value;
        const char* text;
    };
    // Values exactly halfway go to the even digit: 6.25 gives 6.2 and 6.75 gives 6.8, 2.5 gives 2
    // and 3.5 gives 4. The width is again a minimum and applies after rounding, so 99.96 becomes
    // 100.0 and fills all five columns, and 1234.56 in width 3 is still written whole.
    for (const RealCase& c : {RealCase{5, 1, 6.25, "  6.2"}, {5, 1, 99.96, "100.0"}, {5, 1, 0.04, "  0.0"},
                              {5, 1, 6.35, "  6.3"},  // 6.35 is 6.3499.. in binary
                              {5, 1, 6.75, "  6.8"}, {6, 2, 0.125, "  0.12"}, {6, 2, 0.375, "  0.38"},
                              {1, 0, 2.5, "2"}, {1, 0, 3.5, "4"}, {3, 1, 1234.56, "1234.6"},
                              {6, 1, -2.25, "  -2.2"}, {7, 3, 0.5, "  0.500"}, {4, 1, 100.0, "100.0"},
                              {1, 1, 1e20, "100000000000000000000.0"}}) {
        GotoRC(1, 1);
        ClearRow(1);
        GotoRC(1, 1);
        WriteReal(c.width, c.decimals, c.value);
        EXPECT_EQ(pf::rowText(1).substr(0, std::string(c.text).size() + 1), std::string(c.text) + " ")
            << "WriteReal " << c.value;
    }
}

TEST_F(ScreenTest, BlankAheadRestoresCursorAndCellColours) {
    SetBackground(5, 0, 1);
    GotoRC(5, 1);
    WriteText("0123456789");
    GotoRC(5, 3);
    // Saved one column before the place where BlankAhead starts, so that the two positions can be
    // told apart at the end.
    SaveCursor();
    GotoRC(5, 4);
    SetWritingForeground(12);
    // Blanks columns 4 to 6, the digits 3 to 5, and goes back to column 4.
    BlankAhead(3);
    EXPECT_EQ(text(1, 5, 10), "012   6789");
    EXPECT_EQ(cell(5, 5).fg, 12) << "blanks in the writing colours";
    int x = 0, y = 0;
    GetCursor(x, y);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 5);
    EXPECT_EQ(writingFg(), shadowFg(4, 5)) << "GotoXY back takes the cell's colours";
    RestoreCursor();
    GetCursor(x, y);
    EXPECT_EQ(x, 3) << "the saved position is BlankAhead's own";

    // A count of 0 or less writes nothing and leaves the cursor where it is.
    for (int n : {0, -4}) {
        GotoRC(5, 8);
        BlankAhead(n);
        EXPECT_EQ(text(1, 5, 10), "012   6789");
        GetCursor(x, y);
        EXPECT_EQ(x, 8);
    }
}

TEST_F(ScreenTest, ClearPromptAreaLeavesTheCursorAtRow23Column2) {
    SetBackground(23, 0, 3);
    SetBackground(24, 0, 3);
    SetBackground(25, 0, 3);
    SetForeground(23, 0, 0);
    for (int r = 22; r <= 25; ++r) {
        GotoRC(r, 1);
        WriteText(std::string(80, '#'));
    }
    // Column 1 of row 23 is left out, as the # below shows, while rows 24 and 25 are blanked from
    // their first column.
    ClearPromptArea();
    EXPECT_EQ(pf::rowText(22), std::string(80, '#'));
    EXPECT_EQ(text(1, 23, 1), "#");
    EXPECT_EQ(text(2, 23, 79), std::string(79, ' '));
    EXPECT_EQ(pf::rowText(24), std::string(80, ' '));
    EXPECT_EQ(pf::rowText(25), std::string(80, ' '));
    EXPECT_EQ(cell(40, 25).bg, 3);
    int x = 0, y = 0;
    GetCursor(x, y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 23);
    EXPECT_EQ(writingBg(), 3);
}

namespace {
// Counts the runs of countIdle; a test has to set it to 0 itself.
int g_idleRuns = 0;
bool countIdle() {
    ++g_idleRuns;
    return false;
}
}  // namespace

TEST_F(ScreenTest, ShowMessageWaitsForOneKeyWithoutSimulating) {
    SetBackground(23, 0, 3);
    GotoRC(23, 2);
    g_idleRuns = 0;
    pf::setIdleWork(countIdle);
    // Idle time ahead of the key makes ShowMessage wait. If that wait ran the idle work,
    // g_idleRuns would no longer be 0.
    keys.idle(5);
    keys.extended(72);  // an extended key: 0, then 72
    ShowMessage("Datei nicht gefunden!");
    // The message is framed by blanks: one in front, two before the key prompt and two after it.
    // The first is written before the colour changes, the rest in light red.
    const std::string shown = " Datei nicht gefunden!  (Taste druecken)  ";
    EXPECT_EQ(text(2, 23, static_cast<int>(shown.size())), shown);
    EXPECT_EQ(cell(2, 23).fg, shadowFg(2, 23)) << "the first blank is in the cell's colours";
    EXPECT_EQ(cell(3, 23).fg, 12) << "the text is light red";
    EXPECT_EQ(cell(3, 23).bg, 3);
    EXPECT_EQ(cell(30, 23).fg, 12);
    EXPECT_EQ(writingFg(), 12) << "light red stays until the next positioning";
    EXPECT_EQ(g_idleRuns, 0) << "no simulation while the message waits";
    // Only the 0 was taken: the scan code is still waiting.
    ASSERT_TRUE(pf::keyWaiting());
    EXPECT_EQ(pf::readKey(), 72);
    EXPECT_TRUE(keys.empty());
}

TEST_F(ScreenTest, ShowMessageTakesAPlainKey) {
    GotoRC(24, 1);
    // Two keys are queued and one is taken, so y must be the next one read.
    keys.keys("xy");
    ShowMessage("Fehler");
    EXPECT_EQ(pf::readKey(), 'y');
}

// A file name in a message: trailing blanks dropped, a long one shortened
// in the middle so that both its start and its end stay readable.
TEST(ShownName, DropsTrailingBlanksAndShortensALongNameInTheMiddle) {
    // most is the greatest length the shown name may have, the three dots included.
    struct Case {
        const char* name;
        std::size_t most;
        const char* shown;
    };
    // Blanks are dropped before the length is compared. A name still too long gives three places
    // to the dots and shares the rest: for the 16 characters of C:\DM\MATRIX.TXT in 13, ten are
    // left, five for each end; in 12, nine are left, four in front and five at the end. With room
    // for 3 only the dots remain, and with 0 nothing.
    const Case cases[] = {
        {"MEINE.MAT", 30, "MEINE.MAT"},
        {"C:\\DM\\MATRIX.TXT  ", 30, "C:\\DM\\MATRIX.TXT"},
        {"C:\\DM\\MATRIX.TXT  ", 16, "C:\\DM\\MATRIX.TXT"},  // fits once the blanks are gone
        {"C:\\DM\\MATRIX.TXT", 13, "C:\\DM...X.TXT"},
        {"C:\\DM\\MATRIX.TXT", 12, "C:\\D...X.TXT"},        // the end keeps the odd character
        {"  inner blanks stay  ", 40, "  inner blanks stay"},
        {"   ", 10, ""},
        {"abcdef", 3, "..."},
        {"abcdef", 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ShownName(c.name, c.most), c.shown) << c.name << " in " << c.most;
}

// The whole message with its key prompt fits the row, wherever it starts.
TEST_F(ScreenTest, ANamedMessageFitsItsRowWithItsKeyPrompt) {
    // Ends in blanks, so the .mat expected below also shows that they are dropped before the name
    // is shortened.
    const std::string longName = "/home/benutzer/ligen/saison-2026/vereine/tabellen/matrix-streng-neu.mat  ";
    // The fixed text takes 67 columns: 18 before the name and 49 after it, closing blanks
    // included. That leaves the name 13, 12 or 10 places, so the nine characters of MEINE.MAT fit
    // each time.
    for (int column : {1, 2, 4})
        for (const std::string& name : {std::string("MEINE.MAT  "), longName}) {
            pf::clearConsole();
            GotoRC(24, column);
            // Each message waits for a key of its own, so one is queued on every pass.
            keys.keys("x");
            ShowNamedMessage("Die Matrix-Datei ", name, " konnte nicht gelesen werden!");
            const std::string row = pf::rowText(24);
            const std::string message = row.substr(static_cast<std::size_t>(column - 1));
            SCOPED_TRACE(message);
            EXPECT_EQ(message.substr(0, 18), " Die Matrix-Datei ");
            const std::size_t end = message.find(" konnte nicht gelesen werden!  (Taste druecken)");
            // Without the closing text there is no end to cut the name at, so the test must not go
            // on.
            ASSERT_NE(end, std::string::npos);
            const std::string shown = message.substr(18, end - 18);
            if (name == longName) {
                // Shortened to just the room there is: the row ends with the
                // prompt and its closing blanks.
                EXPECT_EQ(row.substr(62), "(Taste druecken)  ");
                // In the narrowest case, 10 places, seven remain beside the dots: three in front
                // and four at the end. Two and four characters can thus be checked for all three
                // columns.
                EXPECT_EQ(shown.substr(0, 2), "/h");
                EXPECT_NE(shown.find("..."), std::string::npos);
                EXPECT_EQ(shown.substr(shown.size() - 4), ".mat");
            } else {
                EXPECT_EQ(shown, "MEINE.MAT");
            }
        }
}
