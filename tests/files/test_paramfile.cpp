// The parameter file: the written layout byte for byte, the lineup text
// both ways, and what the reader takes over.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/model.h"
#include "files/fileutil.h"
#include "files/loadsave.h"
#include "files/modelreset.h"
#include "files/paramfile.h"
#include "sim/sim.h"

namespace kb {
namespace {

using kbtest::isCleared;
using kbtest::readBytes;
using kbtest::resetModel;
using kbtest::sameLineup;
using kbtest::TempDir;
using kbtest::writeBytes;

// Two characters per number: goalkeeper 12, sweeper -1 for none, then rows V, M and S each closed
// by -1, then five hardness values and five extra points. Row V is 10 11 09 10 -1.
const char* const kExampleLineup = "12-110110910-112131108-11415-102000304010000010002";

// Builds the same lineup as kExampleLineup field by field, without the parser, so that reader and
// writer are each checked against an independent value.
Lineup exampleLineup() {
    Lineup l;
    clearLineup(l);
    l.goalkeeper = 12;
    l.sweeper = -1;
    const int16 v[] = {10, 11, 9, 10}, m[] = {12, 13, 11, 8}, s[] = {14, 15};
    for (int k = 0; k < 4; ++k) l.player(kRowV, k + 1) = v[k];
    for (int k = 0; k < 4; ++k) l.player(kRowM, k + 1) = m[k];
    for (int k = 0; k < 2; ++k) l.player(kRowS, k + 1) = s[k];
    const int16 h[] = {2, 0, 3, 4, 1}, e[] = {0, 0, 1, 0, 2};
    // Rows count from 1 (goalkeeper, sweeper, V, M, S), while the arrays here count from 0, hence
    // r - 1.
    for (int r = 1; r <= 5; ++r) {
        l.hardness[r] = h[r - 1];
        l.extraPoints[r] = e[r - 1];
    }
    l.hardness.total = 10;
    l.extraPoints.total = 3;
    // A row value is the sum of its players, hardness and extra points, with a missing player
    // counting 0. Row V gives 10 + 11 + 9 + 10 + 3 + 1 = 44, row S gives 14 + 15 + 1 + 2 = 32, and
    // the five rows add up to 138.
    const int16 rv[] = {14, 0, 44, 48, 32};
    for (int r = 1; r <= 5; ++r) l.rowValues[r] = rv[r - 1];
    l.rowValues.total = 138;
    return l;
}

// Loading and saving work on the global model and on the file that parameterFileName names. The
// name is set after the reset so that each test starts with default settings and P.INF in its own
// directory.
class ParamFile : public ::testing::Test {
protected:
    void SetUp() override {
        resetModel();
        parameterFileName = "P.INF";
    }
    void TearDown() override { resetModel(); }

    // Loads a file of the version line and the given lines.
    LoadResult load(const std::string& lines,
                    const std::string& version = "Version         = Kelbrosanter * 4\r\n") {
        // The version line goes first; a test can pass another one, or an empty string to leave it
        // out.
        writeBytes(dir.file("P.INF"), version + lines);
        return LoadParameterFile();
    }
    TempDir dir;
};

TEST_F(ParamFile, TheExampleFileByteForByte) {
    // The other seven lineups stay inactive, so a single Team line is expected. All other values
    // are the defaults after a reset.
    lineup(1) = exampleLineup();
    ASSERT_TRUE(SaveParameterFile());
    // Keywords are padded so that "=" stands in column 17. Numbers are right-aligned to a fixed
    // width, which is why 5 has one extra blank before it, and so does 1000.
    EXPECT_EQ(readBytes(dir.file("P.INF")),
              "Version         = Kelbrosanter * 4\r\n"
              "Torw-Wuerfel    = 28\r\n"
              "Ausp-Wuerfel    = 30\r\n"
              "Elfm-Wuerfel    = 40\r\n"
              "Elfm-Wahrsch.   = 10\r\n"
              "Elfm-Fehl-Wk    =  0\r\n"
              "UpdateFrequenz  =  5\r\n"
              "SpOhneUnterbr   =  1000\r\n"
              "Verlaengerung   = N\r\n"
              "Elfm-Schiessen  = N\r\n"
              "Oberfoulstrafen = J\r\n"
              "DMatrix-Datei   = \r\n"
              "UN3-RK-Wk       = 75\r\n"
              "Farben          = 12 0 13 0  4 7 1  7 1  7 0  3 0 7  8\r\n"
              "Team a          = 12-110110910-112131108-11415-102000304010000010002\r\n");
}

TEST_F(ParamFile, TheExampleLineupTextBothWays) {
    EXPECT_EQ(LineupText(exampleLineup()), kExampleLineup);
    Lineup l;
    LineupFromText(kExampleLineup, l);
    EXPECT_TRUE(sameLineup(l, exampleLineup()));
    EXPECT_EQ(l.rowValues[1], 14);
    EXPECT_EQ(l.rowValues[2], 0);
    EXPECT_EQ(l.rowValues[3], 44);
    EXPECT_EQ(l.rowValues[4], 48);
    EXPECT_EQ(l.rowValues[5], 32);
    EXPECT_EQ(l.rowValueTotal(), 138);
}

// A text takes 4 characters for goalkeeper and sweeper, 2 per field player, 6 for the three end
// marks and 20 for hardness and extra points. That is 30 + 2n, so 15 field players just reach 60,
// and the 18 here would need 66.
TEST_F(ParamFile, MoreThanFifteenFieldPlayersAreCutAtSixtyCharacters) {
    Lineup l;
    clearLineup(l);
    l.goalkeeper = 20;
    l.sweeper = 21;
    for (int r = kRowV; r <= kRowS; ++r)
        for (int s = 1; s <= 6; ++s) l.player(r, s) = static_cast<int16>((r - 3) * 6 + s);
    // Hardness becomes 1 to 5 and extra points 6 to 10, all different, so the text shows which
    // values were cut off.
    for (int r = 1; r <= 5; ++r) {
        l.hardness[r] = static_cast<int16>(r);
        l.extraPoints[r] = static_cast<int16>(5 + r);
    }
    l.hardness.total = 15;
    l.extraPoints.total = 40;
    // The row values must be current, because the last check subtracts from their total.
    recomputeRowValues(l);
    const std::string text = LineupText(l);
    EXPECT_EQ(text, "2021010203040506-1070809101112-1131415161718-101020304050607");
    ASSERT_EQ(text.size(), 60u);

    // Reading the cut text must still give back everything before the cut: all 18 players and all
    // five hardness values.
    Lineup back;
    LineupFromText(text, back);
    for (int r = kRowV; r <= kRowS; ++r)
        for (int s = 1; s <= 6; ++s) EXPECT_EQ(back.player(r, s), l.player(r, s));
    EXPECT_EQ(back.hardness, l.hardness);
    // The extra points of rows V, M and S did not fit and read back as 0.
    EXPECT_EQ(back.extraPoints[1], 6);
    // The last pair that fits is 07, the extra points of the sweeper row.
    EXPECT_EQ(back.extraPoints[2], 7);
    EXPECT_EQ(back.extraPoints[3], 0);
    EXPECT_EQ(back.extraPoints[5], 0);
    // Totals follow what was read: 6 + 7 = 13 instead of 40, and the row total is short by the
    // lost 8, 9 and 10.
    EXPECT_EQ(back.extraPoints.total, 13);
    EXPECT_EQ(back.rowValues.total, l.rowValues.total - 8 - 9 - 10);
}

TEST_F(ParamFile, LineupTextsReadSafely) {
    // Expected results for texts a user may have edited. A pair that is no number reads as -1,
    // which in a player row is also the end mark. Pairs beyond the sixtieth character are ignored,
    // so 60 and 300 nines both give 30 values of 99. Negative players add nothing to the total:
    // "+5-3" sums to 5.
    struct Case {
        std::string text;
        int16 goalkeeper, sweeper;
        int playersV, playersM, playersS;
        int16 total;
    } cases[] = {
        {"", -1, -1, 0, 0, 0, 0},
        {"12", 12, -1, 0, 0, 0, 12},
        {"ab12", -1, 12, 0, 0, 0, 12},
        {"05 7", 5, 7, 0, 0, 0, 12},
        {"+5-3", 5, -3, 0, 0, 0, 5},
        {"1", 1, -1, 0, 0, 0, 1},  // a pair cut short still counts
        {"-5-9", -5, -9, 0, 0, 0, 0},
        {"0000-1-1-1", 0, 0, 0, 0, 0, 0},
        {"00000102-1", 0, 0, 2, 0, 0, 3},
        // Six players and no end mark: the seventh number opens the next row.
        {"0000010101010101020202-1", 0, 0, 6, 3, 0, 12},
        {std::string(60, '9'), 99, 99, 6, 6, 6, 99 * 30},
        {std::string(300, '9'), 99, 99, 6, 6, 6, 99 * 30},
        {std::string("\0\0\xff\x80", 4) + "12", -1, -1, 1, 0, 0, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Lineup l;
        // A total that no text in the table produces; it would show up in the sums if the reader
        // only added to what is there.
        l.hardness.total = 77;  // stale contents are cleared first
        LineupFromText(c.text, l);
        EXPECT_EQ(l.goalkeeper, c.goalkeeper);
        EXPECT_EQ(l.sweeper, c.sweeper);
        int counts[3] = {0, 0, 0};
        // Players must be packed from slot 1 on. Counting stops at the first negative slot, and a
        // filled slot behind it is reported as a failure.
        for (int r = kRowV; r <= kRowS; ++r) {
            bool ended = false;
            for (int s = 1; s <= 6; ++s) {
                if (l.player(r, s) < 0) ended = true;
                else if (!ended) ++counts[r - 3];
                else ADD_FAILURE() << "a filled slot after an empty one";
            }
        }
        EXPECT_EQ(counts[0], c.playersV);
        EXPECT_EQ(counts[1], c.playersM);
        EXPECT_EQ(counts[2], c.playersS);
        EXPECT_EQ(l.rowValueTotal(), c.total);
        // The stored total has to match its five rows, whatever the text was.
        int sum = 0;
        for (int r = 1; r <= 5; ++r) sum += l.rowValues[r];
        EXPECT_EQ(sum, l.rowValueTotal());
        // Recomputing on a copy must change nothing, which shows that the reader leaves the row
        // values in step with the players, hardness and extra points.
        Lineup again = l;
        recomputeRowValues(again);
        EXPECT_EQ(again.rowValues, l.rowValues);
    }
}

TEST_F(ParamFile, AllEightLineupsAndEverySettingRoundTrip) {
    // The texts are in exactly the form the writer produces, with two places per number and end
    // marks, because they are searched for in the saved file character by character.
    const char* texts[8] = {
        kExampleLineup,
        "0705040404-104040404-10303-100000000000000000000",
        "0101010101010101-1010101010101-1010101-101010101010101010100",  // 15 field players: 60 characters
        "99-1-1-1-199999999999999999999",
        "10200506070809-1-115-103030303030202020202",
        "001001-1-1-100000000000000000000",
        "2520303030303030-1-1-109111111111100000000",
        "1110090807-106050403-10201-100010203040506070800",
    };
    for (int k = 1; k <= 8; ++k) LineupFromText(texts[k - 1], lineup(k));
    // Many of these values sit at the ends of their allowed ranges, such as 1 and 99 for the dice
    // and 10000 for the games, so a limit drawn too tightly would lose them on loading.
    simParameters.goalkeeperDie = 1;
    simParameters.sweeperDie = 99;
    simParameters.penaltyDie = 7;
    simParameters.penaltyPercent = 0;
    simParameters.penaltyMissPercent = 99;
    simParameters.redCardRate = 999;
    // All three switches are set against their defaults, so a line that was not read back would be
    // noticed.
    simParameters.extraTime = true;
    simParameters.shootout = true;
    simParameters.obfRule = false;
    // The trailing blanks are part of the name and must survive both directions.
    simParameters.disciplineMatrixFile = "C:\\WORK\\DM.DAT  ";
    simParameters.gamesPerBatch = 10000;
    displaySettings.updateFrequency = 1000;
    displaySettings.colourSpec = "12 0 13 0  0 7 1 15 9 15 0 14 0 7 11";  // scheme 5
    // Copies are taken before the reset below wipes the model; the comparisons after the load rest
    // on them.
    Lineup saved[8];
    for (int k = 0; k < 8; ++k) saved[k] = lineups[k];
    const SimParameters params = simParameters;
    const DisplaySettings display = displaySettings;
    ASSERT_TRUE(SaveParameterFile());
    const std::string file = readBytes(dir.file("P.INF"));
    // lineup(k) and LineupKeyword(k) count from 1, while texts and lineups count from 0.
    for (int k = 1; k <= 8; ++k)
        EXPECT_NE(file.find(LineupKeyword(k) + "          = " + texts[k - 1] + "\r\n"), std::string::npos) << k;

    resetModel();
    parameterFileName = "P.INF";
    // Results from earlier games, which a successful load has to clear because they belong to the
    // former lineups.
    stats(2, 3).games = 50;
    stats(2, 3).team1Wins = 50;
    disciplineMatrix.at(3, 4) = 1234;
    ASSERT_EQ(LoadParameterFile(), LoadResult::Loaded);
    for (int k = 0; k < 8; ++k) EXPECT_TRUE(sameLineup(lineups[k], saved[k])) << k;
    EXPECT_EQ(simParameters, params);
    EXPECT_EQ(displaySettings, display);
    EXPECT_EQ(stats(2, 3), PairingStats{});
    EXPECT_EQ(disciplineMatrix.at(3, 4), 1234);  // only the name is loaded

    // Saving again writes the same bytes.
    ASSERT_TRUE(SaveParameterFile());
    EXPECT_EQ(readBytes(dir.file("P.INF")), file);
}

TEST_F(ParamFile, InactiveLineupsAreNotWrittenAndComeBackEmpty) {
    lineup(1) = exampleLineup();
    // The lineup is not blank but has no row value, so the save leaves out its line and the load
    // cannot tell it from an empty one.
    lineup(7).goalkeeper = 0;  // players of value 0 but no row value: inactive
    lineup(7).player(kRowV, 1) = 0;
    ASSERT_FALSE(lineup(7).active());
    ASSERT_TRUE(SaveParameterFile());
    EXPECT_EQ(readBytes(dir.file("P.INF")).find("Team y"), std::string::npos);
    ASSERT_EQ(LoadParameterFile(), LoadResult::Loaded);
    EXPECT_TRUE(isCleared(lineup(7)));
    EXPECT_TRUE(sameLineup(lineup(1), exampleLineup()));
}

TEST_F(ParamFile, VersionCheck) {
    // The value must begin with "Kelbrosanter * ", case and blanks included, and the one character
    // after that must not be below "4". Only that character counts: "10" fails because "1" is
    // below "4", and the byte \xe9 passes, so it is compared as unsigned.
    const std::pair<std::string, bool> cases[] = {
        {"Version         = Kelbrosanter * 4\r\n", true},
        {"Version         = Kelbrosanter * 5\r\n", true},
        {"Version         = Kelbrosanter * 4 and more\r\n", true},
        {"Version         = Kelbrosanter * Z\r\n", true},  // a letter is not below "4"
        {"Version         = Kelbrosanter * \xe9\r\n", true},
        {"Version         = Kelbrosanter * 3\r\n", false},
        {"Version         = Kelbrosanter * 10\r\n", false},
        {"Version         = Kelbrosanter\r\n", false},
        {"Version         = Kelbrosanter * \r\n", false},
        {"Version         = kelbrosanter * 4\r\n", false},
        {"Version         = Kelbrosanter *4\r\n", false},
        {"Version         = \r\n", false},
        {"version         = Kelbrosanter * 4\r\n", false},
        {"", false},
    };
    for (const auto& [version, accepted] : cases) {
        SCOPED_TRACE(version);
        resetModel();
        parameterFileName = "P.INF";
        // Marks in the statistics and in a lineup that the file does not mention. A refused file
        // must leave both alone, while an accepted one clears them.
        stats(1, 1).games = 9;
        lineup(2).goalkeeper = 33;
        const LoadResult r = load(std::string("Torw-Wuerfel    = 55\r\nTeam a          = ") + kExampleLineup + "\r\n",
                                  version);
        EXPECT_EQ(r, accepted ? LoadResult::Loaded : LoadResult::OldVersion);
        // 28 is the default after the reset, so a refused file has not changed the settings
        // either.
        EXPECT_EQ(simParameters.goalkeeperDie, accepted ? 55 : 28);
        EXPECT_EQ(stats(1, 1).games, accepted ? 0 : 9);
        EXPECT_EQ(lineup(2).goalkeeper, accepted ? 0 : 33);
        EXPECT_EQ(lineup(1).rowValueTotal(), accepted ? 138 : 0);
    }
}

TEST_F(ParamFile, NumbersAreTakenOnlyWhenReadableAndInRange) {
    // One line of the file and the setting it should change. When unchanged is true, expected is
    // not looked at and the value from before the load must stand.
    struct Case {
        const char* keyword;
        std::string value;
        // A function giving a reference, so that the same entry can read the setting before and
        // after the load.
        std::function<int16&()> field;
        int16 expected;  // 0 with unchanged = true: the default stays
        bool unchanged;
    };
    auto gk = [] () -> int16& { return simParameters.goalkeeperDie; };
    auto miss = [] () -> int16& { return simParameters.penaltyMissPercent; };
    auto games = [] () -> int16& { return simParameters.gamesPerBatch; };
    auto freq = [] () -> int16& { return displaySettings.updateFrequency; };
    auto red = [] () -> int16& { return simParameters.redCardRate; };
    // The whole value must be a number: blanks around it, a plus sign and leading zeros are fine,
    // but a tab, inner blanks or trailing letters are not. 65546 is 65536 + 10 and 4294967306 is
    // 2^32 + 10, so both would pass as 10 if the range were checked after narrowing.
    const Case cases[] = {
        {"Torw-Wuerfel", "0", gk, 0, true},
        {"Torw-Wuerfel", "1", gk, 1, false},
        {"Torw-Wuerfel", " 99 ", gk, 99, false},
        {"Torw-Wuerfel", "100", gk, 0, true},
        {"Torw-Wuerfel", "9x", gk, 0, true},
        {"Torw-Wuerfel", "9 9", gk, 0, true},
        {"Torw-Wuerfel", "+7", gk, 7, false},
        {"Torw-Wuerfel", "- 7", gk, 0, true},
        {"Torw-Wuerfel", "+", gk, 0, true},
        {"Torw-Wuerfel", "", gk, 0, true},
        {"Torw-Wuerfel", "0x10", gk, 0, true},
        {"Torw-Wuerfel", "\t5", gk, 0, true},
        {"Torw-Wuerfel", "0000000000000000000000000000000000000000000000000000000012", gk, 12, false},
        {"Elfm-Fehl-Wk", "-0", miss, 0, false},
        {"Elfm-Fehl-Wk", "-1", miss, 0, true},
        {"SpOhneUnterbr", "5", games, 0, true},
        {"SpOhneUnterbr", "10", games, 10, false},
        {"SpOhneUnterbr", "10000", games, 10000, false},
        {"SpOhneUnterbr", "10001", games, 0, true},
        {"SpOhneUnterbr", "65546", games, 0, true},       // not 10 by wrapping at 16 bits
        {"SpOhneUnterbr", "4294967306", games, 0, true},  // nor at 32 bits
        {"SpOhneUnterbr", "99999999999999999999999999", games, 0, true},
        {"UpdateFrequenz", "0", freq, 0, true},
        {"UpdateFrequenz", "1000", freq, 1000, false},
        {"UN3-RK-Wk", "999", red, 999, false},
        {"UN3-RK-Wk", "1000", red, 0, true},
        {"UN3-RK-Wk", "-65536", red, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keyword) + " = '" + c.value + "'");
        resetModel();
        parameterFileName = "P.INF";
        // Read after the reset, so this is the default that a rejected value must leave in place.
        const int16 before = c.field();
        std::string key = c.keyword;
        // Pads the keyword to 15 columns; with the " = " that follows, "=" lands in column 17,
        // where the reader looks for it.
        key.resize(15, ' ');
        ASSERT_EQ(load(key + " = " + c.value + "\r\n"), LoadResult::Loaded);
        EXPECT_EQ(c.field(), c.unchanged ? before : c.expected);
    }
}

TEST_F(ParamFile, SwitchesTextsAndLinesTheReaderMustNotSee) {
    // The lines to load and a check on the model afterwards. For switches, the first character
    // after "= " decides: J or j is on, anything else is off, a blank or nothing included. The two
    // Oberfoulstrafen cases start from on, so they show that a switch is really turned off.
    struct Case {
        std::string lines;
        std::function<bool()> check;
    } cases[] = {
        {"Verlaengerung   = ja\r\n", [] { return simParameters.extraTime; }},
        {"Verlaengerung   = j\r\n", [] { return simParameters.extraTime; }},
        {"Verlaengerung   =  J\r\n", [] { return !simParameters.extraTime; }},
        {"Verlaengerung   = \r\n", [] { return !simParameters.extraTime; }},
        {"Verlaengerung   =\r\n", [] { return !simParameters.extraTime; }},
        {"Oberfoulstrafen = Nein\r\n", [] { return !simParameters.obfRule; }},
        {"Oberfoulstrafen = x\r\n", [] { return !simParameters.obfRule; }},
        {"Elfm-Schiessen  = Ja\r\n", [] { return simParameters.shootout; }},
        // First occurrence wins.
        {"Torw-Wuerfel    = 11\r\nTorw-Wuerfel    = 12\r\n", [] { return simParameters.goalkeeperDie == 11; }},
        // Invisible lines: keyword in column 2, "=" in column 16 or 18, other case.
        {" Torw-Wuerfel   = 11\r\n", [] { return simParameters.goalkeeperDie == 28; }},
        {"Torw-Wuerfel   = 11\r\n", [] { return simParameters.goalkeeperDie == 28; }},
        {"Torw-Wuerfel     = 11\r\n", [] { return simParameters.goalkeeperDie == 28; }},
        {"torw-wuerfel    = 11\r\n", [] { return simParameters.goalkeeperDie == 28; }},
        {"; Torw-Wuerfel  = 11\r\nUnbekannt       = 3\r\n", [] { return simParameters.goalkeeperDie == 28; }},
        // A 300-character line is read in pieces; the piece after 256 characters stands alone.
        {std::string(256, '-') + "Torw-Wuerfel    = 11" + std::string(24, ' ') + "\r\n",
         [] { return simParameters.goalkeeperDie == 11; }},
        {"Torw-Wuerfel    = 11" + std::string(280, ' ') + "\r\n", [] { return simParameters.goalkeeperDie == 11; }},
        // Texts stand as they are, trailing blanks included, cut to 60.
        {"DMatrix-Datei   = C:\\DM.DAT  \r\n", [] { return simParameters.disciplineMatrixFile == "C:\\DM.DAT  "; }},
        {"DMatrix-Datei   = " + std::string(70, 'd') + "\r\n",
         [] { return simParameters.disciplineMatrixFile == std::string(60, 'd'); }},
        {"Farben          = 1 2 3\r\n", [] { return displaySettings.colourSpec == "1 2 3"; }},
        // A file without any "Team" line leaves all eight empty.
        {"Torw-Wuerfel    = 11\r\n", [] { return isCleared(lineup(1)) && isCleared(lineup(8)); }},
        // Lines without a line end, bare LFs and a Ctrl-Z end.
        {"Torw-Wuerfel    = 11\nAusp-Wuerfel    = 12", [] {
             // Both lines count, the first ended by a bare LF and the last by the end of the file.
             return simParameters.goalkeeperDie == 11 && simParameters.sweeperDie == 12;
         }},
        {"Torw-Wuerfel    = 11\r\n\x1a" "Ausp-Wuerfel    = 12\r\n", [] {
             // Ctrl-Z ends the reading, so the second die keeps its default of 30. The literal is
             // split because the A of the next word is a hex digit and would be drawn into the
             // escape.
             return simParameters.goalkeeperDie == 11 && simParameters.sweeperDie == 30;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        resetModel();
        parameterFileName = "P.INF";
        // Filled beforehand, so that the case without a Team line has something to clear.
        lineup(1) = exampleLineup();
        ASSERT_EQ(load(c.lines), LoadResult::Loaded);
        EXPECT_TRUE(c.check());
    }
}

TEST_F(ParamFile, HandAddedLinesAreGoneAfterTheNextSave) {
    ASSERT_EQ(load("; remark\r\nUnbekannt       = 3\r\nTorw-Wuerfel    = 11\r\nTorw-Wuerfel    = 12\r\n"),
              LoadResult::Loaded);
    ASSERT_TRUE(SaveParameterFile());
    const std::string file = readBytes(dir.file("P.INF"));
    EXPECT_EQ(file.find("remark"), std::string::npos);
    EXPECT_EQ(file.find("Unbekannt"), std::string::npos);
    // The next keyword follows directly, so the value 11 was written once and the second line is
    // gone. The save writes from the model and does not copy the old file.
    EXPECT_NE(file.find("Torw-Wuerfel    = 11\r\nAusp"), std::string::npos);
    EXPECT_EQ(file.find("Torw-Wuerfel    = 12"), std::string::npos);
}

TEST_F(ParamFile, MissingAndUnreadableFiles) {
    parameterFileName = "NOPE.INF";
    EXPECT_EQ(LoadParameterFile(), LoadResult::NotLoaded);
    // X.INF would match the pattern and holds a valid version line, so a load that expanded
    // wildcards would succeed here.
    parameterFileName = "*.INF";
    writeBytes(dir.file("X.INF"), "Version         = Kelbrosanter * 4\r\n");
    EXPECT_EQ(LoadParameterFile(), LoadResult::NotLoaded);
    // On Unix-like systems a directory can be opened for reading although it cannot be read as a
    // file, so this is a separate way to fail.
    parameterFileName = dir.path;  // a directory
    EXPECT_EQ(LoadParameterFile(), LoadResult::NotLoaded);
    // Over and over, and no handle is lost.
    for (int k = 0; k < 40; ++k) {
        // Odd rounds name a file that does not exist, whatever load() writes to P.INF.
        parameterFileName = k % 2 ? "NOPE.INF" : "P.INF";
        // Even rounds reach P.INF, which is either empty or of the refused version 3, so failures
        // after opening are repeated as well as failures to open.
        load("", k % 3 ? "Version         = Kelbrosanter * 3\r\n" : "");
    }
    int handles[16];
    // Sixteen handles must still be available at the same time, which handles left over from the
    // failed loads would use up.
    for (int& h : handles) EXPECT_TRUE(AssignKeywordFile("X", h));
    // Handles are shared by the whole program, so they are given back for the tests that follow.
    for (int& h : handles) ReleaseKeywordFile(h);
}

}  // namespace
}  // namespace kb
