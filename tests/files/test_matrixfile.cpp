// The discipline matrix read from a text file, and the dialog's commit.
#include <gtest/gtest.h>

#include <string>

#include "model/model.h"
#include "files/fileutil.h"
#include "files/matrixfile.h"
#include "files/modelreset.h"
#include "files/scripted.h"
#include "platform/console.h"

namespace kb {
namespace {

using kbtest::resetModel;
using kbtest::ScriptedScreen;
using kbtest::TempDir;
using kbtest::writeBytes;

class MatrixFile : public ::testing::Test {
protected:
    void SetUp() override { resetModel(); }
    void TearDown() override { resetModel(); }
    TempDir dir;
};

std::string rowText(int row) {
    std::string s;
    for (int c = 0; c <= 10; ++c) s += std::to_string(disciplineMatrix.at(row, c)) + (c < 10 ? " " : "");
    return s;
}

TEST_F(MatrixFile, FiveLinesSetFiveRowsAndZeroTheRest) {
    writeBytes(dir.file("dm.txt"),
               "1 2 3 4 5 6 7 8 9 10 11\r\n"
               "  5  4\n"
               "\r\n"
               "7 x 8\n"
               "-3 32767 -32768 1 1 1 1 1 1 1 1 99\n");
    ASSERT_TRUE(ReadMatrixFile("DM.TXT"));
    EXPECT_EQ(rowText(1), "1 2 3 4 5 6 7 8 9 10 11");
    EXPECT_EQ(rowText(2), "5 4 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(rowText(3), "0 0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(rowText(4), "7 0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(rowText(5), "-3 32767 -32768 1 1 1 1 1 1 1 1");
    for (int row = 6; row <= 10; ++row) EXPECT_EQ(rowText(row), "0 0 0 0 0 0 0 0 0 0 0") << row;
}

TEST_F(MatrixFile, ALineLongerThanEightyGoesOnAsTheNextRow) {
    std::string first = "1";
    while (first.size() < 80) first += " 1";  // 1 1 ... up to column 79, then " 1" runs over
    first += " 2 2\n";
    writeBytes(dir.file("long.txt"), first + "3 3\n");
    ASSERT_TRUE(ReadMatrixFile("long.txt"));
    EXPECT_EQ(disciplineMatrix.at(1, 10), 1);
    EXPECT_EQ(disciplineMatrix.at(2, 0), 1);  // the rest of the long line
    EXPECT_EQ(disciplineMatrix.at(3, 0), 3);
}

TEST_F(MatrixFile, UnopenableNamesChangeNothing) {
    writeBytes(dir.file("dm.txt"), "5 5 5\n");
    const int16 before = disciplineMatrix.at(1, 10);
    for (const char* name : {"MISSING.TXT", "*.TXT", "D?.TXT", "A:\\DM.TXT", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ReadMatrixFile(name));
        ScriptedScreen screen;
        screen.keys.keys("Z");
        LoadMatrixFile(name);
        screen.expectNextKey('Z');  // nothing shown
        EXPECT_EQ(simParameters.disciplineMatrixFile, "");
        EXPECT_EQ(disciplineMatrix.at(1, 0), 0);
        EXPECT_EQ(disciplineMatrix.at(1, 10), before);
    }
}

TEST_F(MatrixFile, TheCommitReadsANewNameOnlyAndShowsTheMatrix) {
    writeBytes(dir.file("dm.txt"), "4 4 4\n");
    ScriptedScreen screen;
    screen.keys.keys("xZ");
    LoadMatrixFile("DM.TXT");
    screen.expectNextKey('Z');
    ASSERT_EQ(screen.keys.screensAtKey.size(), 2u);  // the view's key, then the sentinel
    EXPECT_NE(screen.keys.screensAtKey[0].find("Disziplinarmatrix"), std::string::npos);
    EXPECT_NE(platform::rowText(1).find("Kelbrosanter"), std::string::npos);  // main screen redrawn
    EXPECT_EQ(simParameters.disciplineMatrixFile, "DM.TXT");
    EXPECT_EQ(rowText(1), "4 4 4 0 0 0 0 0 0 0 0");

    // The same name again: the file is not read, even though it changed.
    writeBytes(dir.file("dm.txt"), "6 6 6\n");
    screen.keys.keys("Z");
    LoadMatrixFile("DM.TXT");
    screen.expectNextKey('Z');
    EXPECT_EQ(rowText(1), "4 4 4 0 0 0 0 0 0 0 0");

    // A name loaded from a parameter file is not read either.
    simParameters.disciplineMatrixFile = "dm.txt";
    screen.keys.keys("Z");
    LoadMatrixFile("dm.txt");
    screen.expectNextKey('Z');
    EXPECT_EQ(rowText(1), "4 4 4 0 0 0 0 0 0 0 0");
}

}  // namespace
}  // namespace kb
