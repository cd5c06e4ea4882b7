// Scenarios read and written without the program's state: every field is
// reset before a load, a failed load leaves the start values, and the save
// of a scenario is the program's save of the same figures.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "files/fileutil.h"
#include "files/loadsave.h"
#include "files/matrixfile.h"
#include "files/modelreset.h"
#include "files/paramfile.h"
#include "model/model.h"
#include "sim/sim.h"

namespace kb {
namespace {

using kbtest::readBytes;
using kbtest::resetModel;
using kbtest::sameLineup;
using kbtest::TempDir;
using kbtest::writeBytes;

// Stands in for any valid lineup. The tests put it under different team letters and then check
// only which slots have become active.
const char* const kLineup = "12-110110910-112131108-11415-102000304010000010002";

// Cell by cell and lineup by lineup, so that a failure names the place. Matrix rows count from 1
// and their second index from 0, lineups from 1 to 8. A field that is to be covered has to be
// listed here by hand.
void expectSame(const Scenario& a, const Scenario& b) {
    EXPECT_EQ(a.parameters, b.parameters);
    EXPECT_EQ(a.matrixFile, b.matrixFile);
    for (int row = 1; row <= 10; ++row)
        for (int h = 0; h <= 10; ++h) EXPECT_EQ(a.matrix.at(row, h), b.matrix.at(row, h)) << row << " " << h;
    for (int k = 1; k <= 8; ++k) EXPECT_TRUE(sameLineup(a.lineup(k), b.lineup(k))) << k;
}

class ScenarioFile : public ::testing::Test {
protected:
    // The tests change program-wide variables such as parameterFileName and choiceWeights, so the
    // state is reset before and after each test.
    void SetUp() override { resetModel(); }
    void TearDown() override { resetModel(); }
    // Files are written through dir.file() but loaded by bare name, so the tests rely on bare
    // names being looked up in this directory.
    TempDir dir;
};

TEST_F(ScenarioFile, ALoadResetsEveryFieldTheFileDoesNotSet) {
    // Sets values that BARE.INF below leaves out: a die, two rules, a matrix file name and the
    // lineups a and z.
    writeBytes(dir.file("FULL.INF"), "Version         = Kelbrosanter * 4\r\nTorw-Wuerfel    = 40\r\n"
                                     "Verlaengerung   = J\r\nOberfoulstrafen = N\r\nDMatrix-Datei   = HEAVY.MAT\r\n"
                                     "Team a          = " + std::string(kLineup) + "\r\nTeam z          = " + kLineup + "\r\n");
    writeBytes(dir.file("BARE.INF"), "Version         = Kelbrosanter * 4\r\nTeam b          = " + std::string(kLineup) + "\r\n");
    auto used = std::make_unique<Scenario>();
    ASSERT_EQ(LoadScenario("FULL.INF", *used), LoadResult::Loaded);
    EXPECT_EQ(used->parameters.goalkeeperDie, 40);
    EXPECT_EQ(used->parameters.disciplineMatrixFile, "HEAVY.MAT");
    // HEAVY.MAT is only named, not written here, so the matrix and its file name are altered by
    // hand to give the next load something to reset.
    used->matrix.at(3, 3) = 77;
    used->matrixFile = "HEAVY.MAT";

    auto fresh = std::make_unique<Scenario>();
    // The same file goes into a new scenario and into the used one. A field that the load forgot
    // to reset would differ between the two.
    ASSERT_EQ(LoadScenario("BARE.INF", *fresh), LoadResult::Loaded);
    ASSERT_EQ(LoadScenario("BARE.INF", *used), LoadResult::Loaded);
    expectSame(*used, *fresh);
    EXPECT_EQ(fresh->parameters, SimParameters{});
    EXPECT_EQ(fresh->matrixFile, "");
    EXPECT_EQ(fresh->matrix.at(10, 10), 6) << "the built-in matrix";
    // Team b is lineup 2. Lineup 1 is empty because only FULL.INF has a team a.
    EXPECT_TRUE(fresh->lineup(2).active());
    EXPECT_FALSE(fresh->lineup(1).active());

    // A file that is not taken over leaves the start values, not the old ones.
    writeBytes(dir.file("OLD.INF"), "Version         = Kelbrosanter * 3\r\nTorw-Wuerfel    = 40\r\n");
    // Fills the scenario again, so that the refused load has old values to clear. OLD.INF also
    // carries a 40 of its own, which must not get in either.
    ASSERT_EQ(LoadScenario("FULL.INF", *used), LoadResult::Loaded);
    EXPECT_EQ(LoadScenario("OLD.INF", *used), LoadResult::OldVersion);
    auto start = std::make_unique<Scenario>();
    ResetScenario(*start);
    expectSame(*used, *start);
    // The program's own state took no part in any of it.
    EXPECT_EQ(simParameters.goalkeeperDie, 28);
    EXPECT_FALSE(lineup(1).active());
}

TEST_F(ScenarioFile, ASavedScenarioIsTheProgramsSaveOfTheSameFigures) {
    writeBytes(dir.file("IN.INF"), "Version         = Kelbrosanter * 4\r\nElfm-Fehl-Wk    = 12\r\n"
                                   "UpdateFrequenz  = 9\r\nTeam c          = " + std::string(kLineup) + "\r\n");
    // Load and save both take their file from parameterFileName. It is changed in between so that
    // IN.INF stays as it was for the second half of the test.
    parameterFileName = "IN.INF";
    ASSERT_EQ(LoadParameterFile(), LoadResult::Loaded);
    parameterFileName = "PROGRAM.INF";
    ASSERT_TRUE(SaveParameterFile());

    auto s = std::make_unique<Scenario>();
    // Display settings travel beside the scenario, not in it. The copy is handed to the load and
    // then to the save.
    DisplaySettings display = displaySettings;
    ResetScenario(*s);
    // Called directly, this needs the ResetScenario above it; LoadScenario takes care of the reset
    // itself.
    ASSERT_EQ(TakeParameterFile("IN.INF", *s, display), LoadResult::Loaded);
    ASSERT_TRUE(SaveScenario("SCENARIO.INF", *s, display));
    EXPECT_EQ(readBytes(dir.file("SCENARIO.INF")), readBytes(dir.file("PROGRAM.INF")));

    auto back = std::make_unique<Scenario>();
    ASSERT_EQ(LoadScenario("SCENARIO.INF", *back), LoadResult::Loaded);
    expectSame(*back, *s);
}

TEST_F(ScenarioFile, ChoiceWeightsAreALineOfTheirOwnOnlyWhenNotAllEqual) {
    const std::string lineups = "Team a          = " + std::string(kLineup) + "\r\nTeam x          = " + kLineup + "\r\n";
    writeBytes(dir.file("IN.INF"), "Version         = Kelbrosanter * 4\r\n" + lineups);
    parameterFileName = "IN.INF";
    // Saving what was loaded gives the reference text that the later saves are compared with.
    ASSERT_EQ(LoadParameterFile(), LoadResult::Loaded);
    parameterFileName = "PLAIN.INF";
    ASSERT_TRUE(SaveParameterFile());
    const std::string plain = readBytes(dir.file("PLAIN.INF"));
    EXPECT_EQ(plain.find("Wahl"), std::string::npos);
    // Equality decides, not the value 1: 2,2,2 must leave the line out just as 1,1,1 does.
    for (const ChoiceWeights& even : {ChoiceWeights{1, 1, 1}, ChoiceWeights{2, 2, 2}}) {
        choiceWeights = even;
        parameterFileName = "EVEN.INF";
        ASSERT_TRUE(SaveParameterFile());
        EXPECT_EQ(readBytes(dir.file("EVEN.INF")), plain) << "byte for byte as without weights";
    }
    // A weight of 0 is valid beside others. The line is expected at the very end, with the text
    // before it unchanged.
    choiceWeights = {3, 1, 0};
    parameterFileName = "WEIGHTED.INF";
    ASSERT_TRUE(SaveParameterFile());
    EXPECT_EQ(readBytes(dir.file("WEIGHTED.INF")), plain + "Wahl-Gewichte   = 3,1,0\r\n");
    // Overwritten first, so that 3,1,0 can only come from the file; parameterFileName still names
    // WEIGHTED.INF.
    choiceWeights = kEvenChoiceWeights;
    ASSERT_EQ(LoadParameterFile(), LoadResult::Loaded);
    EXPECT_EQ(choiceWeights, (ChoiceWeights{3, 1, 0}));
    // A file without the line has even weights again.
    parameterFileName = "PLAIN.INF";
    ASSERT_EQ(LoadParameterFile(), LoadResult::Loaded);
    EXPECT_EQ(choiceWeights, kEvenChoiceWeights);

    // Blanks around the numbers are accepted, and so are zeros as long as one weight is positive.
    // All zeros, too few or too many numbers, 100, a negative number or a wrong separator give
    // even weights.
    const std::pair<const char*, ChoiceWeights> values[] = {
        {" 3, 1 ,2", {3, 1, 2}}, {"0,0,5", {0, 0, 5}}, {"0,0,0", kEvenChoiceWeights},
        {"3,1", kEvenChoiceWeights}, {"3,1,1,1", kEvenChoiceWeights}, {"100,1,1", kEvenChoiceWeights},
        {"-1,2,2", kEvenChoiceWeights}, {"3;1;1", kEvenChoiceWeights}, {"", kEvenChoiceWeights},
    };
    for (const auto& [value, weights] : values) {
        writeBytes(dir.file("READ.INF"), "Version         = Kelbrosanter * 4\r\n" + lineups + "Wahl-Gewichte   = " + value + "\r\n");
        auto s = std::make_unique<Scenario>();
        // An unusable weights line does not fail the load; only the weights fall back.
        ASSERT_EQ(LoadScenario("READ.INF", *s), LoadResult::Loaded);
        EXPECT_EQ(s->choiceWeights, weights) << value;
        EXPECT_TRUE(s->lineup(6).active()) << "the rest of the file as ever";
    }
}

}  // namespace
}  // namespace kb
