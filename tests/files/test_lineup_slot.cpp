// A lineup put into one slot of a parameter file: the file the save would
// write, every other byte kept, and the load takes the new lineup.
#include <gtest/gtest.h>

#include "files/fileutil.h"
#include "files/loadsave.h"
#include "files/modelreset.h"
#include "files/paramfile.h"
#include "files/lineup_slot.h"
#include "support/lineup_figures.h"

namespace kb {
namespace {

using kbtest::readBytes;
using kbtest::writeBytes;

class LineupSlot : public ::testing::Test {
protected:
    void SetUp() override { kbtest::resetModel(); }
    void TearDown() override { kbtest::resetModel(); }

    // The program's save of lineups a and c (and the given extra settings).
    std::string savedFile() {
        lineup(1) = support::build(support::kUsualFigures[0]);
        lineup(3) = support::build(support::kUsualFigures[2]);
        parameterFileName = dir.file("KB.INF");
        EXPECT_TRUE(SaveParameterFile());
        return readBytes(parameterFileName);
    }
    // Loads bytes as the program does and returns the lineup in slot k.
    Lineup loaded(const std::string& bytes, int k) {
        writeBytes(dir.file("LOAD.INF"), bytes);
        parameterFileName = dir.file("LOAD.INF");
        EXPECT_EQ(LoadParameterFile(), LoadResult::Loaded);
        return lineup(k);
    }

    kbtest::TempDir dir;
    const Lineup fresh = support::build(support::kUsualFigures[4]);
};

TEST_F(LineupSlot, LoadingAndSavingAWrittenFileGivesItsBytes) {
    simParameters.extraTime = true;
    simParameters.disciplineMatrixFile = "C:\\MATRIX.TXT";
    const std::string first = savedFile();
    ASSERT_EQ(LoadParameterFile(), LoadResult::Loaded);
    ASSERT_TRUE(SaveParameterFile());
    EXPECT_EQ(readBytes(parameterFileName), first);
}

TEST_F(LineupSlot, AsTheSaveWritesItWhereverTheSlotStands) {
    const std::string file = savedFile();
    // The save of the same state with the new lineup in the slot.
    for (int k : {1, 2, 3, 8}) {
        const Lineup keepA = lineup(1), keepC = lineup(3);
        lineup(k) = fresh;
        ASSERT_TRUE(SaveParameterFile());
        const std::string expected = readBytes(parameterFileName);
        lineup(1) = keepA, lineup(3) = keepC;
        if (k != 1 && k != 3) clearLineup(lineup(k));
        ASSERT_TRUE(SaveParameterFile());
        ASSERT_EQ(readBytes(parameterFileName), file);
        EXPECT_EQ(WithLineupInSlot(file, k, fresh), expected) << "slot " << k;
    }
}

TEST_F(LineupSlot, EveryOtherByteOfAHandEditedFileKept) {
    const std::string file = savedFile();
    // Remarks, LF-only ends, a second copy of slot c, a last line without
    // a line end.
    const std::string head = "\xEF\xBB\xBF; Bemerkung\n" + file;
    const std::string teamC = "Team c          = " + LineupText(support::build(support::kUsualFigures[2]));
    const std::string tail = "Team c          = 12-1-1-1-1\nunbekannt       = 1";
    const std::string edited = head + tail;
    const std::size_t at = edited.find(teamC);
    ASSERT_NE(at, std::string::npos);

    const std::string replaced = WithLineupInSlot(edited, 3, fresh);
    const std::string newLine = "Team c          = " + LineupText(fresh);
    EXPECT_EQ(replaced, edited.substr(0, at) + newLine + edited.substr(at + teamC.size()));
    EXPECT_EQ(loaded(replaced, 3), fresh);
    EXPECT_EQ(lineup(1), support::build(support::kUsualFigures[0]));

    // A new slot goes before the first later slot; an inactive lineup
    // takes its line out.
    const std::string inserted = WithLineupInSlot(edited, 2, fresh);
    const std::string newB = "Team b          = " + LineupText(fresh) + "\r\n";
    EXPECT_EQ(inserted, edited.substr(0, at) + newB + edited.substr(at));
    EXPECT_EQ(loaded(inserted, 2), fresh);
    Lineup empty;
    clearLineup(empty);
    EXPECT_EQ(WithLineupInSlot(edited, 3, empty), edited.substr(0, at) + edited.substr(at + teamC.size() + 2));

    // Slot z: after the last keyword line, which gets its line end first.
    EXPECT_EQ(WithLineupInSlot(edited, 8, fresh), edited + "\r\nTeam z          = " + LineupText(fresh) + "\r\n");
}

TEST_F(LineupSlot, TheTextAfterCtrlZIsNotRead) {
    const std::string file = savedFile();
    const std::string edited = file + "\x1aTeam z          = 10101010\r\n";
    EXPECT_EQ(WithLineupInSlot(edited, 8, fresh),
              file + "Team z          = " + LineupText(fresh) + "\r\n" + "\x1aTeam z          = 10101010\r\n");
}

TEST_F(LineupSlot, WritesOnlyAParameterFile) {
    const std::string file = savedFile();
    EXPECT_EQ(WriteLineupIntoSlot(parameterFileName, 5, fresh), SlotWriteResult::Written);
    EXPECT_EQ(readBytes(parameterFileName), WithLineupInSlot(file, 5, fresh));

    writeBytes(dir.file("OTHER.TXT"), "Version         = Anderes * 4\r\n");
    EXPECT_EQ(WriteLineupIntoSlot(dir.file("OTHER.TXT"), 1, fresh), SlotWriteResult::NotParameterFile);
    EXPECT_EQ(readBytes(dir.file("OTHER.TXT")), "Version         = Anderes * 4\r\n");
    EXPECT_EQ(WriteLineupIntoSlot(dir.file("MISSING.INF"), 1, fresh), SlotWriteResult::NotRead);
    EXPECT_EQ(WriteLineupIntoSlot(parameterFileName, 9, fresh), SlotWriteResult::BadSlot);
}

}  // namespace
}  // namespace kb
