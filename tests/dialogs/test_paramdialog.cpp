/*
 * Drives the parameter dialog with scripted keys and checks what it returns, what it stores and
 * what it draws. A script must supply a key for whatever waits for one: prompts, the dialog, error
 * messages and the matrix view. A leftover or swallowed key is therefore itself evidence, which is
 * why so many tests end by looking at the queue. Settings live in the global simParameters and
 * disciplineMatrix, so the order of resets matters. The second half works in a temporary current
 * directory and follows a typed matrix file name from entry, through the dialog's RETURN, to the
 * loaded values.
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <cctype>

#include "dialog_fixture.h"
#include "dialogs/dialogs.h"
#include "files/textfile.h"

namespace kb::testing {
namespace {

using ParameterDialogTest = DialogTest;

TEST_F(ParameterDialogTest, ReturnAtOnceChangesNothing) {
    platform::setIdleWork(countingIdle);
    simParameters.redCardRate = 60;
    const SimParameters before = simParameters;
    // Two empty polls give two idle steps. The RETURN that leaves the dialog adds none, hence the
    // count of 2 below.
    keys.idle(2);
    keys.keys("\r");
    EXPECT_FALSE(EditParameters());
    EXPECT_EQ(simParameters, before);
    EXPECT_EQ(g_idleSteps, 2);
    // The dialog as drawn, with the OBF rule.
    EXPECT_EQ(trimRight(platform::rowText(23)),
              "  Parameter:   t) TW=28   u) AW=30   v) Verlaengerung=Nein   e) 11m-Sch.=Nein");
    EXPECT_EQ(trimRight(platform::rowText(24)),
              " ESC) Abbruch    RETURN) ok    f) 11mW=40   g) 11mWk=10%   h) 11mFehlWk= 0");
    EXPECT_EQ(trimRight(platform::rowText(25)), " s) Strafenb=OBF   d) D-Matrix-Datei=");
}

// The result tells whether a key was handled before RETURN, not whether a value differs: "x" has
// no function, the parameters stay equal, and the dialog still returns true.
TEST_F(ParameterDialogTest, AnyKeyBeforeReturnCommits) {
    platform::setIdleWork(countingIdle);
    const SimParameters before = simParameters;
    keys.keys("x\r");
    EXPECT_TRUE(EditParameters());
    EXPECT_EQ(simParameters, before);
    EXPECT_EQ(g_idleSteps, 1);  // one step after the handled key
}

// In a script the letter picks the item, the first RETURN closes its prompt and the second leaves
// the dialog. Dice have a lower limit of 1, so a typed 0 becomes 1, while the percentages accept
// 0. In "t123" the third digit is dropped with the prompt still open, giving 12; had it closed the
// prompt, one RETURN would be left over. TAB empties the field, which for a die again ends at 1.
TEST_F(ParameterDialogTest, PromptedValuesAndTheirRanges) {
    struct Case {
        const char* keys;
        int16 SimParameters::*field;
        int16 expected;
    } cases[] = {
        {"t0\r\r", &SimParameters::goalkeeperDie, 1},
        {"u0\r\r", &SimParameters::sweeperDie, 1},
        {"f0\r\r", &SimParameters::penaltyDie, 1},
        {"g0\r\r", &SimParameters::penaltyPercent, 0},
        {"h0\r\r", &SimParameters::penaltyMissPercent, 0},
        {"t123\r\r", &SimParameters::goalkeeperDie, 12},
        {"h7\r\r", &SimParameters::penaltyMissPercent, 7},
        {"f\t\r", &SimParameters::penaltyDie, 1},
        {"g99\rt9\r\r", &SimParameters::penaltyPercent, 99},
    };
    for (const Case& c : cases) {
        // Without this reset a value left by the row before could satisfy the check of the next
        // one.
        setSimulationDefaults(simParameters, disciplineMatrix);
        keys.keys(c.keys);
        EXPECT_TRUE(EditParameters()) << c.keys;
        EXPECT_TRUE(keys.empty()) << c.keys;
        EXPECT_EQ(simParameters.*c.field, c.expected) << c.keys;
    }
    // Relies on the last row of the table, whose script opens a second prompt in the same session;
    // a row added after it would reset the die to its default.
    EXPECT_EQ(simParameters.goalkeeperDie, 9);
}

TEST_F(ParameterDialogTest, PromptValueLine) {
    int16 v = 28;
    // RETURN with nothing typed keeps the stored value.
    keys.keys("\r");
    PromptValue("Torwart-Wuerfel", v, 100, false);
    EXPECT_EQ(v, 28);
    EXPECT_EQ(trimRight(platform::rowText(23)), "  Torwart-Wuerfel:  28");
}

// The toggles act on a copy: ESC after "v" leaves extraTime as it was, and the second run starts
// again from that state.
TEST_F(ParameterDialogTest, TogglesAndEscape) {
    keys.keys("v\x1b");
    EXPECT_FALSE(EditParameters());
    EXPECT_FALSE(simParameters.extraTime);

    keys.keys("ve\r");
    EXPECT_TRUE(EditParameters());
    EXPECT_TRUE(simParameters.extraTime);
    EXPECT_TRUE(simParameters.shootout);
    EXPECT_EQ(trimRight(platform::rowText(23)),
              "  Parameter:   t) TW=28   u) AW=30   v) Verlaengerung=Ja     e) 11m-Sch.=Ja");
}

// Unlike the other items, the red card rate is written straight to simParameters. ESC makes the
// dialog return false, yet the 5 typed before it stays.
TEST_F(ParameterDialogTest, RedCardRateIsEditedInPlaceUnderUn3) {
    simParameters.obfRule = false;
    keys.keys("w5\r\x1b");
    EXPECT_FALSE(EditParameters());
    EXPECT_EQ(simParameters.redCardRate, 5);

    // The dialog shows the rate of the parameters themselves.
    keys.keys("w999\r\r");
    EXPECT_TRUE(EditParameters());
    EXPECT_EQ(simParameters.redCardRate, 999);
    EXPECT_EQ(trimRight(platform::rowText(25)), " s) Strafenberechnung=UN3   w) RK-Wk=999%/100");

    // Under OBF w and under UN3 d do nothing but count as a key.
    keys.keys("d\r");
    EXPECT_TRUE(EditParameters());
    EXPECT_TRUE(keys.empty());
    simParameters.obfRule = true;
    // Were "w" to open its prompt here, RETURN would close the prompt and the dialog would be left
    // without a key.
    keys.keys("w\r");
    EXPECT_TRUE(EditParameters());
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(simParameters.redCardRate, 999);
}

TEST_F(ParameterDialogTest, SwitchingToObfShowsTheMatrixOnce) {
    // OBF -> UN3 -> OBF: one view, which takes the "v" as its key.
    keys.keys("s");
    keys.keys("s");
    keys.keysWithPauses("v");
    keys.keys("\r");
    EXPECT_TRUE(EditParameters());
    EXPECT_TRUE(simParameters.obfRule);
    // Still false, so the "v" went to the view and did not toggle extra time.
    EXPECT_FALSE(simParameters.extraTime);
    EXPECT_EQ(keys.shotsShowing(2, "Disziplinarmatrix"), 1);
    // The main screen is back after the view.
    EXPECT_EQ(platform::rowText(2).substr(0, 4), " TW=");

    keys.shots.clear();
    // Leaving OBF opens no view, so RETURN reaches the dialog directly.
    keys.keys("s\r");
    EXPECT_TRUE(EditParameters());
    EXPECT_FALSE(simParameters.obfRule);
    EXPECT_TRUE(keys.empty());
}

// ---- The discipline-matrix file ---------------------------------------------

class MatrixFileDialogTest : public DialogTest {
protected:
    // The old directory is remembered before the change, because relative names typed in the tests
    // are looked up in the current one. mkdtemp overwrites the X's in place and so needs a
    // writable array.
    void SetUp() override {
        DialogTest::SetUp();
        char pattern[] = "/tmp/kbdlgXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        oldDir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        writeMatrix("dmat.txt", 10, 0);
        expected_ = "dmat.txt";  // it exists as typed
    }
    void TearDown() override {
        // Step out of the temporary directory before it is deleted.
        std::filesystem::current_path(oldDir_);
        std::filesystem::remove_all(dir_);
        DialogTest::TearDown();
    }
    // Row W holds W*100 + H + offset for hardness H.
    void writeMatrix(const std::string& name, int lines, int offset) {
        // If name is an absolute path, the / operator drops dir_ and uses name alone; the
        // long-directory test depends on that. With offset 0, row 2 and hardness 3 hold 203.
        std::ofstream out(dir_ / name, std::ios::binary | std::ios::trunc);
        for (int w = 1; w <= lines; ++w) {
            for (int h = 0; h <= 10; ++h) out << (h ? " " : "") << w * 100 + h + offset;
            out << "\r\n";
        }
    }
    std::filesystem::path dir_, oldDir_;
    std::string expected_;
};

TEST_F(MatrixFileDialogTest, AnExistingNameIsStoredAsTypedAndLoadedAtCommit) {
    keys.keys("ddmat.txt\r");
    keys.keysWithPauses("\r");  // the dialog's RETURN
    keys.keysWithPauses("v");   // the key for the matrix view at the commit
    EXPECT_TRUE(EditParameters());
    EXPECT_TRUE(keys.empty());
    EXPECT_FALSE(simParameters.extraTime);
    EXPECT_EQ(simParameters.disciplineMatrixFile, expected_);
    EXPECT_EQ(disciplineMatrix.at(1, 0), 100);
    EXPECT_EQ(disciplineMatrix.at(10, 10), 1010);
    // Before the commit the dialog showed the new name; then the view.
    EXPECT_EQ(RecordingBackend::rowOf(keys.shots.at(0), 25).substr(0, 37 + expected_.size()),
              " s) Strafenb=OBF   d) D-Matrix-Datei=" + expected_);
    EXPECT_EQ(RecordingBackend::rowOf(keys.shots.at(1), 2).find("Disziplinarmatrix"), 37u);
}

TEST_F(MatrixFileDialogTest, MissingFileShowsMessageAndKeepsName) {
    // The refused name leaves "OLD" unchanged, so the commit has no new name to load and the
    // matrix stays as it was.
    simParameters.disciplineMatrixFile = "OLD";
    keys.keys("dnothere.txt\r");
    keys.keysWithPauses("v");  // taken by the message
    keys.keys("\r");
    EXPECT_TRUE(EditParameters());
    EXPECT_TRUE(keys.empty());
    EXPECT_FALSE(simParameters.extraTime);
    EXPECT_EQ(simParameters.disciplineMatrixFile, "OLD");
    EXPECT_EQ(disciplineMatrix.at(1, 0), 0);
    ASSERT_EQ(keys.shots.size(), 1u);
    EXPECT_EQ(trimRight(RecordingBackend::rowOf(keys.shots[0], 24)), " Datei existiert nicht!  (Taste druecken)");
    EXPECT_EQ(keys.shots[0].at(2, 24).fg, 12);
}

TEST_F(MatrixFileDialogTest, FiveLineFileZeroesRowsSixToTen) {
    writeMatrix("five.txt", 5, 0);
    keys.keys("dfive.txt\r\rv");
    EXPECT_TRUE(EditParameters());
    EXPECT_TRUE(keys.empty());
    for (int w = 1; w <= 10; ++w)
        for (int h = 0; h <= 10; ++h) EXPECT_EQ(disciplineMatrix.at(w, h), w <= 5 ? w * 100 + h : 0) << w << h;
}

TEST_F(MatrixFileDialogTest, UnchangedNameDoesNotRereadTheFile) {
    keys.keys("ddmat.txt\r\rv");
    ASSERT_TRUE(EditParameters());
    ASSERT_EQ(disciplineMatrix.at(2, 3), 203);
    // A reread would now give 253 at (2, 3) instead of 203.
    writeMatrix("dmat.txt", 10, 50);
    // Another key, and the same name typed again: neither reads the file,
    // no view waits for a key.
    for (const char* script : {"x\r", "ddmat.txt\r\r"}) {
        keys.keys(script);
        // A sentinel: a view waiting for a key would swallow it.
        keys.keys("!");
        EXPECT_TRUE(EditParameters()) << script;
        ASSERT_TRUE(platform::keyWaiting());
        EXPECT_EQ(platform::readKey(), '!');
        EXPECT_EQ(disciplineMatrix.at(2, 3), 203) << script;
    }
}

// Loading follows the changed name, not the rule in force at the commit: after the switch to UN3
// the file is still read and the "v" still taken.
TEST_F(MatrixFileDialogTest, NewNameIsLoadedEvenAfterSwitchingToUn3) {
    keys.keys("ddmat.txt\rs\rv");
    EXPECT_TRUE(EditParameters());
    EXPECT_TRUE(keys.empty());
    EXPECT_FALSE(simParameters.obfRule);
    EXPECT_EQ(simParameters.disciplineMatrixFile, expected_);
    EXPECT_EQ(disciplineMatrix.at(4, 4), 404);
}

TEST_F(MatrixFileDialogTest, EscapeDropsTheNewName) {
    keys.keys("ddmat.txt\r\x1b");
    EXPECT_FALSE(EditParameters());
    EXPECT_TRUE(simParameters.disciplineMatrixFile.empty());
    EXPECT_EQ(disciplineMatrix.at(1, 0), 0);
}

// Which file a typed name stands for: as typed when it exists (relative,
// absolute, long or several extensions, none, ".."), otherwise the DOS
// completion; wildcards only when they match exactly one file.
TEST_F(MatrixFileDialogTest, TypedNamesFindTheFilesThatExist) {
    const std::string cwd = dir_ / "w2";
    std::filesystem::create_directories(dir_ / "w1");
    std::filesystem::create_directories(cwd);
    std::filesystem::current_path(cwd);
    const std::string completed = "C:" + [] {
        std::string d = std::filesystem::current_path().string();
        for (char& c : d) c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return d;
    }() + "\\";
    int offset = 0;
    // Gives each file its own offset, so the loaded values tell which file was read. Braced lists
    // are evaluated from left to right, so the first three files get 1000, 2000 and 3000; the rows
    // below that repeat these numbers depend on that order.
    auto file = [&](const std::string& name) {
        offset += 1000;
        writeMatrix((std::filesystem::path("w2") / name).string(), 10, offset);
        return offset;
    };
    struct Case {
        std::string typed;
        std::string stored;  // "" for refused
        int offset;
    };
    std::vector<Case> cases = {
        {"tabelle.text", "tabelle.text", file("tabelle.text")},
        {"meine.v2.mat", "meine.v2.mat", file("meine.v2.mat")},
        {"dm", "dm", file("dm")},
        {"MeInE.V2.MAT", "MeInE.V2.MAT", 2000},  // found whatever its case
        {"neu.matrix", completed + "NEU.MAT", file("NEU.MAT")},  // only its completion exists
        {"alt", completed + "alt.dat", file("alt.dat")},          // ALT.* matches one file
        {"*.text", "tabelle.text", 1000},
        {"d?", "dm", 3000},
        {"*.mat", "", 0},  // several files match
        {"nirgends.mat", "", 0},
    };
    writeMatrix("w1/meine.mat", 10, 9000);
    cases.push_back({"../w1/meine.mat", "../w1/meine.mat", 9000});
    cases.push_back({(dir_ / "w1/meine.mat").string(), (dir_ / "w1/meine.mat").string(), 9000});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        simParameters.disciplineMatrixFile = "OLD";
        // Clears the matrix values of the case before. The file name set just above has to survive
        // this call, as the refused cases expect "OLD" afterwards.
        setSimulationDefaults(simParameters, disciplineMatrix);
        keys.shots.clear();
        keys.keys("d" + c.typed + "\r");
        keys.keysWithPauses("\r");  // the message's key, or the dialog's RETURN
        if (c.stored.empty()) keys.keys("\r");
        // For an accepted name the paused RETURN commits, the view takes "v" and "!" remains. For
        // a refused one the paused RETURN dismisses the message, the extra RETURN commits, and
        // both "v" and "!" remain.
        keys.keys("v!");  // "v" for the matrix view at the commit
        EXPECT_TRUE(EditParameters());
        if (c.stored.empty()) {
            EXPECT_EQ(simParameters.disciplineMatrixFile, "OLD");
            EXPECT_EQ(trimRight(RecordingBackend::rowOf(keys.shots.at(0), 24)),
                      " Datei existiert nicht!  (Taste druecken)");
            EXPECT_EQ(disciplineMatrix.at(2, 3), 0);
            ASSERT_TRUE(platform::keyWaiting());
            EXPECT_EQ(platform::readKey(), 'v');  // no view
        } else {
            EXPECT_EQ(simParameters.disciplineMatrixFile, c.stored);
            EXPECT_EQ(disciplineMatrix.at(2, 3), 203 + c.offset);
        }
        ASSERT_TRUE(platform::keyWaiting());
        EXPECT_EQ(platform::readKey(), '!');
    }
}

TEST_F(MatrixFileDialogTest, ACompletedNameIsKeptWholeInALongDirectory) {
    std::filesystem::path deep = dir_;
    for (int k = 0; k < 4; ++k) deep /= "ein-recht-langer-verzeichnisname";
    std::filesystem::create_directories(deep);
    std::filesystem::current_path(deep);
    // Four names of 32 characters and their slashes alone make 132, so a shorter limit on the path
    // would show.
    ASSERT_GT(deep.string().size(), 100u);
    writeMatrix((deep / "lang.mat").string(), 10, 500);
    keys.keys("dlang\r\r");  // LANG.* matches lang.mat
    keys.keysWithPauses("v");
    EXPECT_TRUE(EditParameters());
    EXPECT_TRUE(keys.empty());
    std::string expected = "C:" + deep.string() + "/";
    for (char& c : expected) c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The directory part is in capitals, but the file name keeps the spelling it has on disk.
    EXPECT_EQ(simParameters.disciplineMatrixFile, expected + "lang.mat");
    EXPECT_EQ(disciplineMatrix.at(7, 7), 707 + 500);
}

TEST_F(MatrixFileDialogTest, FileNameTypingEditsEchoesAndDoesNotSimulate) {
    platform::setIdleWork(countingIdle);
    std::string name = "OLD";
    // Leading blanks are skipped unseen; BS and DEL take back a character.
    keys.keysWithPauses("  dmaqq\b\x7ft.txt\r");
    EnterFileName(name);
    EXPECT_EQ(name, expected_);
    EXPECT_EQ(g_idleSteps, 0);
    EXPECT_EQ(trimRight(platform::rowText(23)), "  D-Matrix-Datei:  dmat.txt");
    int x, y;
    GetCursor(x, y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 24);
}

// ESC does not cancel a name already begun: it ends the item and the name is taken. The key that
// ends the item is consumed, and what follows stays in the queue.
TEST_F(MatrixFileDialogTest, FileNameItemEnds) {
    struct Case {
        const char* keys;
        bool taken;
        int left;  // key still waiting afterwards, 0 for none
    } cases[] = {
        {"dmat.txt v", true, 'v'},      // a blank ends the item
        {"dmat.txt\x1b", true, 0},      // so does ESC
        {"dmat.txt\t", true, 0},        // and TAB
        {"\r!", false, '!'},            // nothing typed: no change
        {"  \x1b!", false, '!'},
        {"\b\b\r!", false, '!'},
    };
    for (const Case& c : cases) {
        std::string name = "OLD";
        keys.keys(c.keys);
        EnterFileName(name);
        EXPECT_EQ(name, c.taken ? expected_ : "OLD") << c.keys;
        EXPECT_EQ(platform::keyWaiting(), c.left != 0) << c.keys;
        if (c.left) {
            // Reading the leftover key also empties the queue for the next case.
            EXPECT_EQ(platform::readKey(), c.left) << c.keys;
        }
    }
    // A character of code 128 or more ends the item too.
    std::string name = "OLD";
    keys.keys("dmat.txt");
    keys.key(0xE4);
    EnterFileName(name);
    EXPECT_EQ(name, expected_);
}

TEST_F(MatrixFileDialogTest, OverlongNameIsCut) {
    std::string name = "OLD";
    keys.keys(std::string(300, 'a'));
    keys.keys(std::string(30, '\b'));
    // The "?" is consumed only if the message appears, so some of the a's must remain after the 30
    // backspaces; an empty entry would end without a message and leave it waiting.
    keys.keys("\r?");  // "?" for the message
    EnterFileName(name);
    EXPECT_EQ(name, "OLD");
    EXPECT_TRUE(keys.empty());
}

}  // namespace
}  // namespace kb::testing
