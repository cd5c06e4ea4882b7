// Recorded outputs of the headless report: small parameter files covering
// both foul rules, extra time, shoot-out, penalty misses, lineups without a
// sweeper, a heavy discipline matrix and a second seed must give exactly the
// bytes recorded, whatever is changed in the engine underneath.
//
// With KB_RECORD_REPORTS set to a directory, the test writes each run's
// output there as <name>.txt instead of failing, for taking over a
// deliberate change (which must then be explained).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "report/options.h"
#include "report/report.h"
#include "files/keywordfile.h"
#include "files/loadsave.h"
#include "model/model.h"
#include "sim/golden_lineups.h"
#include "sim/sim.h"
#include "report/run_report.h"
#include "support/test_random.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

// One row is one run of the report: `prepare` turns the inputs into a parameter file and
// command-line arguments, and the test compares the printed text with `expected`. Changing an
// input field makes the recorded text stale, so the row has to be recorded again.
struct ReportCase {
    // Names the .INF file, the recorded .txt file and the failure messages, so it must be unique
    // and usable as a file name. In the JSON case it is also part of the expected text.
    const char* name;
    // Lineups a..e and x..z as indices into the golden figures; -1: empty.
    int teams1[5];
    // Every filled slot of the first group meets every filled slot of the second: {0, 1, 2, -1,
    // -1} against {5, 6, -1} gives six pairings, a-x to c-y.
    int teams2[3];
    // With `extraTime` and `shootout` both set the recorded draws are 0.00; with extra time alone
    // some remain, such as 5.33 for a-x in the last case.
    bool obf, extraTime, shootout;
    int penaltyMissPercent;
    bool heavyMatrix;
    const char* seed;  // "" for the default
    const char* format;
    // Kept as text because it is passed on unchanged as a command-line argument, like `seed` and
    // `format`.
    const char* games;
    // Compared byte for byte, including the final newline. The raw string opens directly before
    // the first character, since a line break there would count as output. The temporary folder
    // appears as DIR.
    const char* expected;
};

// clang-format off
const ReportCase kCases[] = {
    {"obf-extra-shootout", {0, 1, 2, -1, -1}, {5, 6, -1}, true, true, true, 0, false, "", "text", "70000",
R"(pairing games win draw loss goals1 goals2
a-x 70000 20.73 0.00 79.27 2.5133 4.1574
a-y 70000 48.19 0.00 51.81 0.8846 1.1037
b-x 70000 55.32 0.00 44.68 2.4917 2.3079
b-y 70000 84.09 0.00 15.91 3.0833 1.5836
c-x 70000 45.30 0.00 54.70 4.6514 5.0175
c-y 70000 61.31 0.00 38.69 0.3881 0.2811
)"},
    {"obf-plain-misses", {3, 8, -1, -1, -1}, {7, -1, -1}, true, false, false, 8, false, "", "csv", "40000",
R"(pairing,games,win,draw,loss,goals1,goals2,se_win,se_draw,se_loss,se_goals1,se_goals2,method,points1,points2,level,shootout,se_points1,se_points2,se_level,se_shootout
a-x,40000,17.0425,11.4050,71.5525,2.6418,4.5787,0.1880,0.1589,0.2256,0.0078,0.0104,sim,0.6253,2.2606,11.4050,0.0000,0.0056,0.0060,0.1589,0.0000
b-x,40000,91.3400,4.3225,4.3375,5.9735,1.7078,0.1406,0.1017,0.1018,0.0121,0.0079,sim,2.7834,0.1734,4.3225,0.0000,0.0036,0.0032,0.1017,0.0000
)"},
    {"obf-heavy-matrix", {4, 8, -1, -1, -1}, {6, 7, -1}, true, true, true, 3, true, "", "json", "30000",
R"({
  "file": "DIR/obf-heavy-matrix.INF",
  "version": "4.0",
  "seed": 5432867695574872929,
  "seed_text": "5432867695574872929",
  "jobs": 3,
  "stop": {"games": 30000, "precision": null},
  "method": "sim",
  "budget": 1,
  "points": {"win": 3, "draw": 1, "loss": 0},
  "parameters": {"goalkeeper_die": 28, "sweeper_die": 30, "penalty_die": 40, "penalty_percent": 10, "penalty_miss_percent": 3, "extra_time": true, "shootout": true, "rule": "obf", "red_card_rate": 75, "matrix_file": "DIR/HEAVY.MAT"},
  "pairings": [
    {"pairing": "a-x", "games": 30000, "win": 23.1700, "draw": 0.0000, "loss": 76.8300, "goals1": 0.9725, "goals2": 2.2499, "se_win": 0.2436, "se_draw": 0.0000, "se_loss": 0.2436, "se_goals1": 0.0052, "se_goals2": 0.0079, "method": "sim", "points1": 0.6951, "points2": 2.3049, "level": 18.0333, "shootout": 6.1667, "se_points1": 0.0073, "se_points2": 0.0073, "se_level": 0.2220, "se_shootout": 0.1389},
    {"pairing": "a-y", "games": 30000, "win": 10.7000, "draw": 0.0000, "loss": 89.3000, "goals1": 0.9219, "goals2": 3.7878, "se_win": 0.1785, "se_draw": 0.0000, "se_loss": 0.1785, "se_goals1": 0.0068, "se_goals2": 0.0115, "method": "sim", "points1": 0.3210, "points2": 2.6790, "level": 8.2733, "shootout": 3.9600, "se_points1": 0.0054, "se_points2": 0.0054, "se_level": 0.1590, "se_shootout": 0.1126},
    {"pairing": "b-x", "games": 30000, "win": 94.0400, "draw": 0.0000, "loss": 5.9600, "goals1": 4.8402, "goals2": 1.3288, "se_win": 0.1367, "se_draw": 0.0000, "se_loss": 0.1367, "se_goals1": 0.0126, "se_goals2": 0.0063, "method": "sim", "points1": 2.8212, "points2": 0.1788, "level": 5.7933, "shootout": 1.5733, "se_points1": 0.0041, "se_points2": 0.0041, "se_level": 0.1349, "se_shootout": 0.0718},
    {"pairing": "b-y", "games": 30000, "win": 92.3400, "draw": 0.0000, "loss": 7.6600, "goals1": 6.1747, "goals2": 1.7729, "se_win": 0.1535, "se_draw": 0.0000, "se_loss": 0.1535, "se_goals1": 0.0151, "se_goals2": 0.0097, "method": "sim", "points1": 2.7702, "points2": 0.2298, "level": 4.4000, "shootout": 1.1267, "se_points1": 0.0046, "se_points2": 0.0046, "se_level": 0.1184, "se_shootout": 0.0609}
  ]
}
)"},
    {"obf-second-seed", {0, 1, 2, -1, -1}, {5, 6, -1}, true, true, true, 0, false, "77", "text", "70000",
R"(pairing games win draw loss goals1 goals2
a-x 70000 20.95 0.00 79.05 2.5133 4.1562
a-y 70000 47.83 0.00 52.17 0.8876 1.1062
b-x 70000 55.51 0.00 44.49 2.4904 2.3030
b-y 70000 84.23 0.00 15.77 3.0839 1.5856
c-x 70000 45.27 0.00 54.73 4.6512 5.0123
c-y 70000 61.21 0.00 38.79 0.3829 0.2806
)"},
    {"un3-plain", {0, 1, 2, 3, 4}, {5, 6, 7}, false, false, false, 0, false, "", "text", "20000",
R"(pairing games win draw loss goals1 goals2
a-x 20000 19.57 13.20 67.23 2.6122 4.1770
a-y 20000 29.82 30.50 39.69 1.0039 1.1700
a-z 20000 37.02 13.70 49.28 4.3370 4.7268
b-x 20000 44.03 18.07 37.90 2.6267 2.4941
b-y 20000 71.46 15.82 12.71 3.0766 1.5977
b-z 20000 53.07 13.64 33.28 4.5941 3.7865
c-x 20000 39.22 14.04 46.73 4.6972 4.9754
c-y 20000 29.39 47.77 22.84 0.6561 0.4375
c-z 20000 48.49 12.68 38.83 5.6345 5.1595
d-x 20000 3.39 5.06 91.55 0.6129 4.0712
d-y 20000 32.38 25.35 42.27 1.4482 1.6936
d-z 20000 19.24 10.95 69.81 2.7379 4.5949
e-x 20000 1.05 2.98 95.97 0.4114 4.4054
e-y 20000 7.87 14.80 77.33 0.8385 2.5526
e-z 20000 5.79 7.78 86.42 0.8920 3.9672
)"},
    {"un3-extra-shootout-misses", {8, 9, -1, -1, -1}, {1, 6, -1}, false, true, true, 10, false, "", "csv", "50000",
R"(pairing,games,win,draw,loss,goals1,goals2,se_win,se_draw,se_loss,se_goals1,se_goals2,method,points1,points2,level,shootout,se_points1,se_points2,se_level,se_shootout
a-x,50000,85.7280,0.0000,14.2720,4.1775,1.3076,0.1564,0.0000,0.1564,0.0097,0.0063,sim,2.5718,0.4282,7.8180,1.8960,0.0047,0.0047,0.1201,0.0610
a-y,50000,89.2740,0.0000,10.7260,4.0416,1.4644,0.1384,0.0000,0.1384,0.0078,0.0051,sim,2.6782,0.3218,8.9380,2.5400,0.0042,0.0042,0.1276,0.0704
b-x,50000,14.0320,0.0000,85.9680,2.3646,4.7590,0.1553,0.0000,0.1553,0.0072,0.0094,sim,0.4210,2.5790,9.0920,1.9780,0.0047,0.0047,0.1286,0.0623
b-y,50000,14.3220,0.0000,85.6780,1.5151,2.9572,0.1567,0.0000,0.1567,0.0048,0.0058,sim,0.4297,2.5703,14.8880,3.5200,0.0047,0.0047,0.1592,0.0824
)"},
    {"un3-no-sweepers-second-seed", {1, 8, -1, -1, -1}, {6, -1, -1}, false, true, false, 0, false, "123456789",
     "text", "40000",
R"(pairing games win draw loss goals1 goals2
a-x 40000 78.56 5.33 16.11 3.0906 1.6013
b-x 40000 87.43 2.45 10.12 4.0895 1.5423
)"},
};
// clang-format on

class ReportGolden : public ::testing::Test {
protected:
    // The process id in the folder name keeps test processes running at the same time from
    // overwriting each other's files.
    void SetUp() override {
        InitKeywordFiles();
        dir = fs::temp_directory_path() / ("kb-report-golden-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    // Parameters, matrix, lineups and random state are shared by the whole process, so they are
    // put back for the tests that follow. The `error_code` form of `remove_all` reports through
    // `ec` instead of throwing, so a failed cleanup does not fail the test.
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
        setSimulationDefaults(simParameters, disciplineMatrix);
        clearAllLineupsAndStats();
        resetRandom();
    }

    // Writes the case's parameter file (and matrix file) as the program
    // saves them; returns the arguments of the report run.
    std::vector<std::string> prepare(const ReportCase& c) {
        // Start from defaults and empty lineups, or values left by the previous case would end up
        // in this case's file.
        setSimulationDefaults(simParameters, disciplineMatrix);
        clearAllLineupsAndStats();
        // Slots marked -1 are skipped and stay as cleared. The arrays count from 0 but the teams
        // from 1, so `teams1[0]` becomes lineup a.
        for (int i = 0; i < 5; ++i)
            if (c.teams1[i] >= 0) team1(i + 1) = test::build(test::kFigures[c.teams1[i]]);
        for (int j = 0; j < 3; ++j)
            if (c.teams2[j] >= 0) team2(j + 1) = test::build(test::kFigures[c.teams2[j]]);
        // Set after the defaults, which would otherwise overwrite them. Parameters not listed here
        // keep their default values in the saved file.
        simParameters.obfRule = c.obf;
        simParameters.extraTime = c.extraTime;
        simParameters.shootout = c.shootout;
        simParameters.penaltyMissPercent = static_cast<int16>(c.penaltyMissPercent);
        const std::string file = (dir / (std::string(c.name) + ".INF")).string();
        // `SaveParameterFile` takes no argument, so the target path is handed over through this
        // global.
        parameterFileName = file;
        // An EXPECT and not an ASSERT, because gtest's ASSERT macros return without a value and
        // this method returns the arguments.
        EXPECT_TRUE(SaveParameterFile()) << c.name;
        // The job count is printed in the JSON output ("jobs": 3), so changing it here changes
        // that record.
        std::vector<std::string> args = {"--report", "--games", c.games, "--jobs", "3", "--format", c.format};
        // An empty seed leaves the option out altogether, so the run uses the seed the program
        // picks by itself.
        if (c.seed[0] != '\0') {
            args.push_back("--seed");
            args.push_back(c.seed);
        }
        // The matrix travels in a file of its own, named by an option, and not through the saved
        // parameters.
        if (c.heavyMatrix) {
            // Negative cells (no booking), zeros and up to seven bookings.
            std::string text;
            // Writes ten rows of eleven numbers. The remainder runs from 0 to 8, so cells run from
            // -1 to 7: row 1, column 0 gives 3 % 9 - 1 = 2, column 1 gives 7 and column 3 gives 18
            // % 9 - 1 = -1.
            for (int row = 1; row <= 10; ++row) {
                for (int col = 0; col <= 10; ++col)
                    text += std::to_string((row * 3 + col * 5) % 9 - 1) + (col < 10 ? " " : "\n");
            }
            const std::string matrix = (dir / "HEAVY.MAT").string();
            std::ofstream(matrix, std::ios::binary) << text;
            args.push_back("--matrix");
            args.push_back(matrix);
        }
        args.push_back(file);
        // Wipe the state again after saving, so that the report has to get lineups and settings
        // from the file and cannot profit from what was built here.
        setSimulationDefaults(simParameters, disciplineMatrix);
        clearAllLineupsAndStats();
        return args;
    }

    // Holds everything `prepare` writes; created in `SetUp` and removed in `TearDown`.
    fs::path dir;
};

// Runs the cases one after another in one process. A failed ASSERT ends the whole test, while a
// differing output is only noted and the next case still runs.
TEST_F(ReportGolden, OutputsAsRecorded) {
    const char* record = std::getenv("KB_RECORD_REPORTS");
    for (const ReportCase& c : kCases) {
        // `prepare` finishes before parsing starts, so the files named in the arguments already
        // exist.
        const CommandLine cmd = ParseCommandLine(prepare(c));
        ASSERT_EQ(cmd.mode, CommandMode::Report) << c.name << ": " << cmd.error;
        std::ostringstream out, err;
        // Errors go to a stream of their own: they explain a failure but are not part of the
        // compared text.
        ASSERT_EQ(RunReportPrinting(cmd, out, err), 0) << c.name << ": " << err.str();
        // The JSON names the parameter file: the temporary folder is not part
        // of the record.
        std::string text = out.str();
        const std::string folder = dir.string();
        // Searching on from `at` ends because each replacement removes one occurrence. For example
        // /tmp/kb-report-golden-42/HEAVY.MAT becomes DIR/HEAVY.MAT, the same for every process id.
        for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at))
            text.replace(at, folder.size(), "DIR");
        // The text is written after the folder was replaced, so it can be pasted into `expected`
        // as it is. The directory must exist already, since opening a stream does not create it.
        if (record != nullptr) {
            std::ofstream(fs::path(record) / (std::string(c.name) + ".txt"), std::ios::binary) << text;
            continue;
        }
        EXPECT_EQ(text, c.expected) << c.name;
    }
}

}  // namespace
}  // namespace kb
