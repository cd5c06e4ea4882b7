/*
 * Feeds scripted keys to the main loop, mostly one command per DispatchKey call, and checks the
 * console text, the lineups and the statistics afterwards. A command takes its follow-up answers
 * from the same key queue, so a script such as "qJ" holds both the command and its reply. Idle
 * entries in the queue let the scheduler simulate while a question or the loop waits for a key.
 * The menu rows serve as evidence throughout: every command that does not quit must bring them
 * back. The last tests run the whole program from a parameter file and check that initialisation
 * installs the scheduler.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "control/mainloop.h"
#include "control_support.h"
#include "screen/output.h"

namespace kb {
namespace {

using control_testing::makeLineup;
using control_testing::textAt;

// Menu rows are compared over the full screen width, so the blanks at either end count as much as
// the words.
const std::string kMenuRow23 =
    "  Auswahl:  a..e, x..z, p=Parameter, v=Anzeige, j=Tauschen, k=Kopieren,";
const std::string kMenuRow24 =
    "            l=Laden, s=Speichern, n=Bildschirm neu, q/ESCAPE=Beenden  ";
const std::string kMenuRow25 = "            o=Optimieren, w=Wahl";

// Fills up to the 80 columns of a screen row; a longer string would be cut. Tests of a panel take
// a substr of the result, for example 18 columns for a team-1 panel.
std::string pad(std::string s) {
    s.resize(80, ' ');
    return s;
}

// Builds one parameter file line: the keyword in exactly 15 columns (a longer one would be cut), "
// = ", the value, then CR LF. "Version" thus gets eight blanks before the separator.
std::string keywordLine(const std::string& keyword, const std::string& value) {
    std::string line = keyword;
    line.resize(15, ' ');
    return line + " = " + value + "\r\n";
}

// Each test has its own temporary directory, removed afterwards. The program arguments are emptied
// before and after, because one test sets a path there that must not reach the next.
class MainLoopTest : public control_testing::ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // mkdtemp writes the final name into its argument, so this must be a writable array and
        // dir is copied from it only after the call.
        char tmpl[] = "/tmp/kb-mainloop-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        platform::setArguments({});
    }
    void TearDown() override {
        platform::setArguments({});
        std::filesystem::remove_all(dir);
        ControlTest::TearDown();
    }
    // The menu line, then a marker in the prompt area that only a redraw of
    // the menu line removes.
    void markPromptArea() {
        // Row 25 of the menu begins with twelve blanks, so a redraw overwrites the marker in
        // columns 1 to 4, and a marker left standing makes menuShown fail.
        GotoRC(25, 1);
        WriteText("MARK");
    }
    bool menuShown() {
        return platform::rowText(23) == pad(kMenuRow23) && platform::rowText(24) == pad(kMenuRow24) &&
               platform::rowText(25) == pad(kMenuRow25);
    }
    std::string writeParameterFile(const std::string& lineups) {
        const std::string path = dir + "/KELBROSA.INF";
        // Binary mode keeps the CR LF endings as they are. The stream closes when the function
        // returns, so the caller finds the file complete.
        std::ofstream out(path, std::ios::binary);
        out << keywordLine("Version", "Kelbrosanter * 4") << keywordLine("UpdateFrequenz", " 5")
            << lineups;
        return path;
    }

    std::string dir;
};

TEST_F(MainLoopTest, NoKeyReturnsAtOnceWithoutTheMenu) {
    markPromptArea();
    EXPECT_TRUE(DispatchKey());
    EXPECT_EQ(textAt(25, 1, 4), "MARK");
}

TEST_F(MainLoopTest, MenuLineTextAndColours) {
    ShowMenuLine();
    EXPECT_TRUE(menuShown());
    // The cursor rests behind the text of row 24, not of row 25: 70 characters, hence column 71.
    EXPECT_EQ(platform::console().cursorY, 24);
    EXPECT_EQ(platform::console().cursorX, static_cast<int>(kMenuRow24.size()) + 1);
    // Console cells are addressed as (column, row) from 1, the shadow as [row][column] from 0, so
    // at(3, 23) belongs to [22][2].
    const platform::Cell& label = platform::console().at(3, 23);  // " Auswahl: " inverse
    EXPECT_EQ(label.fg, screenShadow.bg[22][2]);
    EXPECT_EQ(label.bg, screenShadow.fg[22][2]);
    const platform::Cell& text = platform::console().at(14, 23);
    EXPECT_EQ(text.fg, screenShadow.fg[22][13]);
    EXPECT_EQ(text.bg, screenShadow.bg[22][13]);
}

TEST_F(MainLoopTest, UnknownKeysOnlyRedrawTheMenu) {
    makeLineup(team1(1), 20, 10);
    DrawMainScreen();
    const std::string panel = textAt(6, 1, 18);
    // Command letters are case-sensitive: the capitals of q, a, x and n count as unknown here.
    for (int key : {int{'Q'}, int{'A'}, int{'X'}, int{'N'}, int{'0'}, int{'?'}, 0, 200}) {
        SCOPED_TRACE(key);
        markPromptArea();
        keys.key(key);
        EXPECT_TRUE(DispatchKey());
        EXPECT_TRUE(menuShown());
        EXPECT_EQ(textAt(6, 1, 18), panel);
    }
}

TEST_F(MainLoopTest, QuitNeedsJ) {
    // Either case of J confirms. Every other reply tried, a second q or ESCAPE included, is used
    // up as the answer and does not start a new command.
    struct Case {
        std::string keys;
        bool goOn;
    } cases[] = {{"qJ", false}, {"qj", false}, {"\x1bJ", false}, {"\x1bj", false},
                 {"qn", true},  {"qq", true},  {"\x1b\x1b", true}, {"q\r", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        markPromptArea();
        keys.keys(c.keys);
        EXPECT_EQ(DispatchKey(), c.goOn);
        if (c.goOn) {
            EXPECT_TRUE(menuShown());
        } else {
            // No menu line after a confirmed quit: the question stays.
            EXPECT_EQ(textAt(23, 2, 17), " Beenden (J/N) ? ");
        }
        EXPECT_TRUE(keys.empty());
    }
}

TEST_F(MainLoopTest, ExtendedKeyScanCodeIsDispatchedLikeACharacter) {
    keys.extended(113);  // Alt+F10: 0, then the code of "q"
    keys.key('J');
    EXPECT_TRUE(DispatchKey());  // the 0 is an unknown key
    EXPECT_TRUE(menuShown());
    // The 113 still queued is now read as "q", and J confirms it.
    EXPECT_FALSE(DispatchKey());
}

TEST_F(MainLoopTest, QuitQuestionKeepsSimulatingAndTheCursorStays) {
    makeLineup(team1(3), 20, 10);
    makeLineup(team2(2), 20, 10);
    DrawMainScreen();
    displaySettings.updateFrequency = 1;
    keys.key('q');
    keys.idle(3);
    keys.key('n');
    EXPECT_TRUE(DispatchKey());
    // Three idle turns at 10 games a batch. Cell (3, 2) shows its count in row 3 * 3 + 5 = 14,
    // from column 21 * 2 + 4 = 46.
    EXPECT_EQ(stats(3, 2).games, 30);
    EXPECT_EQ(textAt(14, 46, 10), "        30");
}

TEST_F(MainLoopTest, QuestionCursorSurvivesARedraw) {
    makeLineup(team1(1), 20, 10);
    makeLineup(team2(1), 20, 10);
    DrawMainScreen();
    displaySettings.updateFrequency = 1;
    // Look at the cursor from inside the wait: the idle work runs the step
    // and then checks where the cursor stands.
    static int column = 0, row = 0;
    static bool visible = false;
    // The lambda captures nothing and reaches the variables only because they are static. It reads
    // the cursor after the step, since drawing the grid must leave it back at the question.
    platform::setIdleWork([] {
        const bool worked = SchedulerStep();
        column = platform::console().cursorX;
        row = platform::console().cursorY;
        visible = platform::console().cursorVisible;
        return worked;
    });
    keys.idle(2);
    keys.key('n');
    EXPECT_FALSE(ConfirmQuit());
    EXPECT_EQ(stats(1, 1).games, 20);
    EXPECT_EQ(row, 23);
    // The question fills columns 2 to 18; the cursor waits in column 20.
    EXPECT_EQ(column, 2 + 17 + 1);
    EXPECT_TRUE(visible);
}

TEST_F(MainLoopTest, KeyNRedrawsTheWholeScreen) {
    keys.key('n');
    EXPECT_TRUE(DispatchKey());
    EXPECT_EQ(textAt(1, 1, 15), " Kelbrosanter -");
    EXPECT_EQ(textAt(21, 1, 14), " Durchschnitt:");
    EXPECT_TRUE(menuShown());
}

TEST_F(MainLoopTest, CommittedLineupEditResetsItsPairingsAndRedrawsItsPanel) {
    for (int k = 1; k <= 8; ++k) makeLineup(lineup(k), 20, 10);
    DrawMainScreen();
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 3; ++j) stats(i, j) = {100, 50, 25, 25, 0, 0, 120, 110};
    // Team-1 lineup b cleared in the editor and committed.
    keys.keys("bl\r");
    EXPECT_TRUE(DispatchKey());
    EXPECT_FALSE(team1(2).active());
    // The whole record must be back to its defaults, not just the number of games.
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(stats(2, j), PairingStats{}) << j;
    EXPECT_GE(stats(1, 1).games, 100);
    EXPECT_EQ(textAt(9, 1, 18), pad("b) ").substr(0, 18));
    EXPECT_TRUE(menuShown());

    // Team-2 lineup z likewise: the five pairings of its column.
    keys.keys("zl\r");
    EXPECT_TRUE(DispatchKey());
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(stats(i, 3), PairingStats{}) << i;
    EXPECT_EQ(textAt(3, 63, 17), pad("z) ").substr(0, 17));
    EXPECT_GE(stats(1, 2).games, 100);
}

TEST_F(MainLoopTest, UnchangedLineupKeepsItsPairings) {
    makeLineup(team1(1), 20, 10);
    makeLineup(team2(1), 20, 10);
    DrawMainScreen();
    stats(1, 1) = {100, 50, 25, 25, 0, 0, 120, 110};
    // Row 7 lies within the panel of lineup a, so any redraw of that panel would wipe out the
    // marks.
    GotoRC(7, 4);
    WriteText("##");
    keys.keys("a\r");
    EXPECT_TRUE(DispatchKey());
    EXPECT_EQ(stats(1, 1).games, 100);
    EXPECT_EQ(textAt(7, 4, 2), "##");  // the panel is not redrawn
}

TEST_F(MainLoopTest, CommittedParameterDialogResetsAllPairings) {
    makeLineup(team1(1), 20, 10);
    makeLineup(team2(1), 20, 10);
    DrawMainScreen();
    // Only (1, 1) has lineups made for it here, but all 15 pairings get games, so the reset must
    // reach the others too.
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 3; ++j) stats(i, j).games = 7;
    keys.keys("pv\r");  // extra time on, then RETURN
    EXPECT_TRUE(DispatchKey());
    EXPECT_TRUE(simParameters.extraTime);
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(stats(i, j).games, 0) << i << "," << j;
    EXPECT_NE(platform::rowText(2).find("Verl"), std::string::npos);
    EXPECT_TRUE(menuShown());
}

TEST_F(MainLoopTest, CopyAndSwapKeys) {
    makeLineup(team1(1), 20, 10);
    makeLineup(team1(3), 30, 12);
    DrawMainScreen();
    // Copies taken before the keys run, because both commands change the lineups in place. After
    // "kab" the lineups a, b, c hold a, a, c; after "jac" they hold c, a, a.
    const Lineup a = team1(1);
    const Lineup c = team1(3);
    keys.keys("kab");  // k copies
    EXPECT_TRUE(DispatchKey());
    EXPECT_EQ(team1(2).rowValues, a.rowValues);
    EXPECT_EQ(team1(1).rowValues, a.rowValues);
    keys.keys("jac");  // j swaps
    EXPECT_TRUE(DispatchKey());
    EXPECT_EQ(team1(1).rowValues, c.rowValues);
    EXPECT_EQ(team1(3).rowValues, a.rowValues);
    EXPECT_TRUE(menuShown());
}

TEST_F(MainLoopTest, LoadAndSaveKeys) {
    parameterFileName = writeParameterFile(
        keywordLine("Team a", "12-110110910-112131108-11415-102000304010000010002"));
    keys.keys("lJ");
    EXPECT_TRUE(DispatchKey());
    EXPECT_EQ(team1(1).rowValueTotal(), 138);
    EXPECT_EQ(textAt(6, 1, 8), "a) (138)");
    EXPECT_TRUE(menuShown());

    // A name not yet used in the directory: the file's existence alone tells whether the save was
    // carried out.
    parameterFileName = dir + "/SAVED.INF";
    keys.keys("sn");
    EXPECT_TRUE(DispatchKey());
    EXPECT_FALSE(std::filesystem::exists(parameterFileName));
    keys.keys("sJ");
    EXPECT_TRUE(DispatchKey());
    EXPECT_TRUE(std::filesystem::exists(parameterFileName));
}

TEST_F(MainLoopTest, MainProgramStartsSimulatesBetweenKeysAndQuits) {
    // One lineup in each team, a and y, leaves (1, 2) as the pairing to simulate.
    const std::string path = writeParameterFile(
        keywordLine("Team a", "12-110110910-112131108-11415-102000304010000010002") +
        keywordLine("Team y", "12-110110910-112131108-11415-102000304010000010002"));
    platform::setArguments({path});
    ResetShadow();
    keys.idle(10);
    keys.keys("Q");
    keys.idle(10);
    keys.keys("qJ");
    MainProgram();
    EXPECT_TRUE(keys.empty());
    // Scheme 1 and the file's lineups; one batch per loop turn: ten idle
    // turns, the turn of "Q", ten more. The grid was last redrawn after the
    // twentieth batch.
    EXPECT_EQ(screenShadow.fg[0][0], 12);
    EXPECT_EQ(displaySettings.colourSpec, ColourScheme(1));
    // The file does not set this value; it comes from the program's own start.
    EXPECT_EQ(simParameters.gamesPerBatch, 1000);
    // 21 batches of 1000; the turn that quits adds none.
    EXPECT_EQ(stats(1, 2).games, 21000);
    // With the file's update frequency of 5, batch 20 completes a round and batch 21 starts the
    // next count.
    EXPECT_EQ(batchCounter, 1);
    EXPECT_EQ(textAt(8, 46, 10), "     20000");
    EXPECT_EQ(textAt(1, 1, 15), " Kelbrosanter -");
    EXPECT_EQ(textAt(23, 2, 17), " Beenden (J/N) ? ");
}

TEST_F(MainLoopTest, InitModulesInstallsTheSchedulerAsIdleWork) {
    // Removes the idle work already installed, so the batch played below can only come from what
    // InitModules sets up.
    platform::setIdleWork(nullptr);
    InitModules();
    makeLineup(team1(1), 20, 10);
    makeLineup(team2(1), 20, 10);
    EXPECT_TRUE(platform::runIdleWorkOnce());
    EXPECT_EQ(stats(1, 1).games, simParameters.gamesPerBatch);
    EXPECT_EQ(ColourScheme(9), " 7 0  7 0  0 7 0  7 0  7 0  7 7 0  8");
    EXPECT_FALSE(platform::console().wrap);
}

}  // namespace
}  // namespace kb
