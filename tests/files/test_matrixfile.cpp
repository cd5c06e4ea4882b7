// The discipline matrix read from a text file, the reading step of the
// dialog's commit and the matrix a loaded parameter file names.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "model/model.h"
#include "files/fileutil.h"
#include "files/loadsave.h"
#include "files/matrixfile.h"
#include "files/modelreset.h"
#include "platform/console.h"
#include "sim/sim.h"

namespace kb {
namespace {

using kbtest::resetModel;
using kbtest::TempDir;
using kbtest::writeBytes;

// The reader works on global state (disciplineMatrix, simParameters), so the model is reset before
// and after each test. Files are written through dir.file() but read back by bare name, which
// relies on dir being the working directory while the fixture lives.
class MatrixFile : public ::testing::Test {
protected:
    void SetUp() override { resetModel(); }
    void TearDown() override { resetModel(); }
    TempDir dir;
};

// Joins the eleven columns 0 to 10 of a row with single blanks and none at the end, so one string
// comparison covers the whole row.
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
    // The file was written as dm.txt, so this also checks that the lookup disregards case.
    ASSERT_TRUE(ReadMatrixFile("DM.TXT"));
    EXPECT_EQ(rowText(1), "1 2 3 4 5 6 7 8 9 10 11");
    // Leading and repeated blanks are skipped, and the nine columns without a number become 0
    // rather than keeping their old values.
    EXPECT_EQ(rowText(2), "5 4 0 0 0 0 0 0 0 0 0");
    // An empty line still uses up its row; if it were skipped, the 7 would land in row 3.
    EXPECT_EQ(rowText(3), "0 0 0 0 0 0 0 0 0 0 0");
    // Reading a row stops at the first thing that is no number, so the 8 after the x is lost.
    EXPECT_EQ(rowText(4), "7 0 0 0 0 0 0 0 0 0 0");
    // The ends of the int16 range pass unchanged, and the twelfth number, 99, is dropped because a
    // row has eleven columns.
    EXPECT_EQ(rowText(5), "-3 32767 -32768 1 1 1 1 1 1 1 1");
    for (int row = 6; row <= 10; ++row) EXPECT_EQ(rowText(row), "0 0 0 0 0 0 0 0 0 0 0") << row;
}

TEST_F(MatrixFile, ALineLongerThanEightyGoesOnAsTheNextRow) {
    // The length grows 1, 3, ... 79, 81, so the loop ends one character past eighty. The first 80
    // characters fill row 1 with ones, and the remainder "1 2 2" becomes row 2, which pushes "3 3"
    // to row 3.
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
    // Both patterns would match the existing dm.txt if they were expanded, and its 5 would then
    // show up in column 0 below.
    for (const char* name : {"MISSING.TXT", "*.TXT", "D?.TXT", "A:\\DM.TXT", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ReadMatrixFile(name));
        EXPECT_FALSE(TakeMatrixFile(name));
        // A name is stored only after a successful read, so a failed commit leaves the parameter
        // empty.
        EXPECT_EQ(simParameters.disciplineMatrixFile, "");
        EXPECT_EQ(disciplineMatrix.at(1, 0), 0);
        EXPECT_EQ(disciplineMatrix.at(1, 10), before);
    }
}

TEST_F(MatrixFile, ANulEndsALineAsInTheParameterFile) {
    // The rest of the line after the NUL is not part of it; the next line
    // is the next row.
    const char bytes[] = "1 2 5\0 junk 7\r\n3 3\0\n";
    // The length is passed explicitly because a string built from the bare pointer would end at
    // the first NUL. The minus 1 drops the terminator that the compiler adds.
    writeBytes(dir.file("nul.txt"), std::string(bytes, sizeof bytes - 1));
    ASSERT_TRUE(ReadMatrixFile("nul.txt"));
    EXPECT_EQ(rowText(1), "1 2 5 0 0 0 0 0 0 0 0");
    EXPECT_EQ(rowText(2), "3 3 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(rowText(3), "0 0 0 0 0 0 0 0 0 0 0");
}

TEST_F(MatrixFile, AByteOrderMarkAtTheStartIsNotPartOfTheFirstRow) {
    // The literal is split because a hex escape takes in every hex digit after it, and the 9 would
    // become part of \xBF.
    writeBytes(dir.file("bom.txt"), "\xEF\xBB\xBF" "9 8 7\r\n6\r\n");
    ASSERT_TRUE(ReadMatrixFile("bom.txt"));
    EXPECT_EQ(rowText(1), "9 8 7 0 0 0 0 0 0 0 0");
    EXPECT_EQ(rowText(2), "6 0 0 0 0 0 0 0 0 0 0");
}

TEST_F(MatrixFile, ANamedFileThatCannotBeReadIsKeptAndReadWhenChosenAgain) {
    // Sets the name without reading anything, the state after loading a parameter file whose
    // matrix file is absent.
    simParameters.disciplineMatrixFile = "MEINE.MAT";
    const int16 before = disciplineMatrix.at(2, 5);
    EXPECT_EQ(ReadNamedMatrixFile(), NamedMatrix::Unreadable);
    EXPECT_EQ(simParameters.disciplineMatrixFile, "MEINE.MAT");
    EXPECT_EQ(disciplineMatrix.at(2, 5), before);

    // The same name at the commit reads the file now that it is there, once.
    writeBytes(dir.file("meine.mat"), "4 4 4\n");
    EXPECT_TRUE(TakeMatrixFile("MEINE.MAT"));
    EXPECT_EQ(rowText(1), "4 4 4 0 0 0 0 0 0 0 0");
    writeBytes(dir.file("meine.mat"), "6 6 6\n");
    // False here means that nothing was read: the name is unchanged and its last read succeeded.
    // The row below keeps its fours although the file now holds sixes.
    EXPECT_FALSE(TakeMatrixFile("MEINE.MAT"));
    EXPECT_EQ(rowText(1), "4 4 4 0 0 0 0 0 0 0 0");

    EXPECT_EQ(ReadNamedMatrixFile(), NamedMatrix::Read);  // a load reads it again
    EXPECT_EQ(rowText(1), "6 6 6 0 0 0 0 0 0 0 0");
    simParameters.disciplineMatrixFile.clear();
    EXPECT_EQ(ReadNamedMatrixFile(), NamedMatrix::None);
}

TEST_F(MatrixFile, AScenarioTakesTheGivenFileElseTheNamedOneAndLeavesTheProgramsMatrix) {
    writeBytes(dir.file("named.txt"), "1 1\n");
    writeBytes(dir.file("given.txt"), "2 2\n");
    writeBytes(dir.file("garbage.txt"), "x y z\nnone\n");
    writeBytes(dir.file("empty.txt"), "");
    // A copy to compare with at the end, since the scenario must be filled without touching the
    // global matrix.
    const DisciplineMatrix program = disciplineMatrix;
    Scenario s;
    s.matrix = builtInMatrix();
    EXPECT_EQ(ReadScenarioMatrix(s, "", "P.INF"), ScenarioMatrix::BuiltIn);  // no name
    EXPECT_EQ(s.matrixFile, "");
    EXPECT_EQ(s.matrix.at(1, 10), 3);
    s.parameters.disciplineMatrixFile = "named.txt";
    EXPECT_EQ(ReadScenarioMatrix(s, "", "P.INF"), ScenarioMatrix::Read);
    EXPECT_EQ(s.matrixFile, "named.txt");
    EXPECT_EQ(s.matrix.at(1, 1), 1);
    // A row that is read replaces all its columns, so the built-in values behind the two numbers
    // are gone.
    EXPECT_EQ(s.matrix.at(1, 2), 0);
    EXPECT_EQ(ReadScenarioMatrix(s, "given.txt", "P.INF"), ScenarioMatrix::Read);  // the given file overrides
    EXPECT_EQ(s.matrixFile, "given.txt");
    EXPECT_EQ(s.matrix.at(1, 1), 2);
    // Neither file yields a row that starts with a number. The 2 from given.txt must therefore
    // survive both rounds.
    for (const char* noRow : {"garbage.txt", "empty.txt"}) {
        EXPECT_EQ(ReadScenarioMatrix(s, noRow, "P.INF"), ScenarioMatrix::NoRow) << noRow;
        EXPECT_EQ(s.matrix.at(1, 1), 2) << "a file without a row changes nothing";
    }
    s.parameters.disciplineMatrixFile = "gone.txt";
    EXPECT_EQ(ReadScenarioMatrix(s, "", "P.INF"), ScenarioMatrix::Unreadable);
    // The name is recorded even though the read failed, so a caller can still say which file was
    // meant.
    EXPECT_EQ(s.matrixFile, "gone.txt");
    EXPECT_EQ(s.matrix.at(1, 1), 2) << "an unreadable file changes nothing";
    for (int row = 1; row <= 10; ++row)
        for (int h = 0; h <= 10; ++h) EXPECT_EQ(disciplineMatrix.at(row, h), program.at(row, h));
}

TEST_F(MatrixFile, ARelativeNameFromAParameterFileIsLookedUpBesideItWhenNotFoundHere) {
    // here.mat exists in both directories with different contents, while ours.mat exists only in
    // sub, so the results below show which place was searched first.
    ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0755), 0);
    writeBytes(dir.file("sub/ours.mat"), "4 4\n");
    writeBytes(dir.file("here.mat"), "5 5\n");
    writeBytes(dir.file("sub/here.mat"), "6 6\n");
    EXPECT_EQ(MatrixFileBeside("ours.mat", "sub/P.INF"), "sub/ours.mat");
    EXPECT_EQ(MatrixFileBeside("here.mat", "sub/P.INF"), "here.mat") << "the working directory comes first";
    EXPECT_EQ(MatrixFileBeside("ours.mat", "P.INF"), "ours.mat") << "no directory to look in";
    // Found in neither place, the name comes back as given, without the directory.
    EXPECT_EQ(MatrixFileBeside("gone.mat", "sub/P.INF"), "gone.mat");
    EXPECT_EQ(MatrixFileBeside("/ours.mat", "sub/P.INF"), "/ours.mat") << "an absolute name stays";
    EXPECT_EQ(MatrixFileBeside("", "sub/P.INF"), "");

    // The screen program's load reads it from there, keeping the name.
    writeBytes(dir.file("sub/P.INF"), "Version         = Kelbrosanter * 4\r\nDMatrix-Datei   = ours.mat\r\n");
    parameterFileName = "sub/P.INF";
    ASSERT_EQ(LoadParameterFile(), LoadResult::Loaded);
    // The file is found through the directory part of parameterFileName, as there is no ours.mat
    // in the working directory.
    EXPECT_EQ(ReadNamedMatrixFile(), NamedMatrix::Read);
    EXPECT_EQ(disciplineMatrix.at(1, 1), 4);
    EXPECT_EQ(simParameters.disciplineMatrixFile, "ours.mat");
}

}  // namespace
}  // namespace kb
