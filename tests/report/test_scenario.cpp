// Reports read their scenario from the files alone: several in one process
// print what separate processes print, and none changes the screen
// program's state.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/keywordfile.h"
#include "files/loadsave.h"
#include "files/matrixfile.h"
#include "model/model.h"
#include "report/options.h"
#include "report/report.h"
#include "report/report_support.h"
#include "sim/sim.h"
#include "report/run_report.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

using report_testing::kTeamX;
using report_testing::line;
const char* kHard = report_testing::kHardTeamA;

// The status stays -1 until a run has ended, so a program that could not be started is never taken
// for one that ended with 0.
struct Output {
    int status = -1;
    std::string out, err;
};

class ReportScenario : public ::testing::Test {
protected:
    void SetUp() override {
        InitKeywordFiles();
        // The rules and the matrix are globals shared by the whole test process, so they are set
        // here rather than trusted to be as another test left them.
        setSimulationDefaults(simParameters, disciplineMatrix);
        // Short: the parameter file holds at most 60 characters of the
        // matrix file's name.
        dir = fs::temp_directory_path() / ("kbsc-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::string heavy;
        // Ten rows of eleven numbers from 0 to 8, a space between columns and a line break after
        // column 10. Row 1 begins 3 8 4, since (3 + 10) % 9 is 4.
        for (int row = 1; row <= 10; ++row)
            for (int col = 0; col <= 10; ++col) heavy += std::to_string((row * 3 + col * 5) % 9) + (col < 10 ? " " : "\n");
        // Written before the parameter file below, which puts the returned path into its matrix
        // line.
        heavyMatrix = write("HEAVY.MAT", heavy);
        // A goalkeeper die of 40, extra time, another batch size and a matrix
        // file named; the plain file has none of these lines.
        dieFile = write("DIE40.INF", line("Version", "Kelbrosanter * 4") + line("Torw-Wuerfel", "40") +
                                         line("Verlaengerung", "J") + line("SpOhneUnterbr", "  500") +
                                         line("DMatrix-Datei", heavyMatrix) + line("Team a", kHard) +
                                         line("Team x", kTeamX));
        // The lineups are those of the other file, so a difference between the two reports comes
        // from the rules and the matrix alone.
        plainFile = write("PLAIN.INF", line("Version", "Kelbrosanter * 4") + line("Team a", kHard) +
                                           line("Team x", kTeamX));
    }
    void TearDown() override {
        // With an error code remove_all does not throw, so a directory that cannot be removed does
        // not fail the test.
        std::error_code ec;
        fs::remove_all(dir, ec);
        // One test loads a parameter file into the globals. Rules, start values and file name are
        // put back for whatever runs next in this process.
        setSimulationDefaults(simParameters, disciplineMatrix);
        SetStartValues();
        parameterFileName = "KELBROSA.INF";
    }

    std::string write(const std::string& name, const std::string& content) {
        const fs::path p = dir / name;
        // The temporary stream is closed at the end of the statement, so the content is handed
        // over before the path is returned. Binary mode keeps the bytes as given.
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }

    static Output inProcess(const std::vector<std::string>& args) {
        const CommandLine cmd = ParseCommandLine(args);
        std::ostringstream out, err;
        Output o;
        o.status = RunReportPrinting(cmd, out, err);
        o.out = out.str();
        o.err = err.str();
        return o;
    }

    // The same report from the program in a process of its own.
    static Output separate(const std::vector<std::string>& args) {
        // The path is relative, so the program must be in the working directory. Each argument is
        // put in single quotes for the shell and must not contain one itself.
        std::string command = "./kelbrosanter";
        for (const std::string& a : args) command += " '" + a + "'";
        Output o;
        FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
        if (pipe == nullptr) return o;
        char buf[4096];
        // Read to the end before pclose: a program still writing into a full pipe would otherwise
        // wait for a reader. Appending by count needs no terminating zero in the buffer.
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) o.out.append(buf, n);
        const int status = ::pclose(pipe);
        // An exit code is passed on, while an end by a signal gives -1, which the test cannot
        // mistake for success.
        o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return o;
    }

    fs::path dir;
    std::string heavyMatrix, dieFile, plainFile;
};

TEST_F(ReportScenario, ReportsInOneProcessPrintWhatSeparateProcessesPrint) {
    if (!fs::exists("kelbrosanter")) GTEST_SKIP() << "the program is not beside the tests";
    // The order matters: a die, extra time or matrix left over from the first run would show in
    // the second. The last run repeats the second after an exact and an automatic one, so
    // leftovers of those would show too.
    const std::vector<std::vector<std::string>> runs = {
        {"--report", "--games", "30000", "--jobs", "2", "--matrix", heavyMatrix, dieFile},
        {"--report", "--games", "30000", "--jobs", "2", plainFile},
        {"--report", "--method", "exact", "--format", "csv", dieFile},
        {"--report", "--method", "auto", "--format", "json", "--jobs", "3", plainFile},
        {"--report", "--games", "30000", "--jobs", "2", plainFile},
    };
    std::vector<Output> alone;
    for (const auto& args : runs) alone.push_back(separate(args));
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const Output here = inProcess(runs[k]);
        // If the separate program failed there is nothing to compare with, so the test stops here.
        ASSERT_EQ(alone[k].status, 0) << k;
        EXPECT_EQ(here.status, 0) << k << here.err;
        EXPECT_EQ(here.out, alone[k].out) << "run " << k << " after " << k << " others";
    }
    // The first two differ: the second has the default die, no extra time
    // and the built-in matrix.
    EXPECT_NE(alone[0].out, alone[1].out);
}

TEST_F(ReportScenario, AReportLeavesTheScreenProgramsStateAsTheLoadLeftIt) {
    SetStartValues();
    parameterFileName = plainFile;
    ASSERT_EQ(LoadParameterFile(), LoadResult::Loaded);
    ASSERT_EQ(ReadNamedMatrixFile(), NamedMatrix::None);
    // Figures that no load produces: a report that cleared the counters or added its own games to
    // them would be noticed below.
    stats(1, 1).games = 1234;
    stats(1, 1).team1Wins = 1000;
    columnTotal(1).games = 1234;
    batchCounter = 3;
    // Copied into a vector because arrays have no comparison of their own; the vectors compare
    // lineup by lineup.
    const auto lineupsBefore = std::vector<Lineup>(std::begin(lineups), std::end(lineups));
    const SimParameters parametersBefore = simParameters;
    const DisplaySettings displayBefore = displaySettings;
    const DisciplineMatrix matrixBefore = disciplineMatrix;
    const PairingStats statsBefore = stats(1, 1), totalBefore = columnTotal(1);

    // One simulated and one exact report, both on the file whose rules differ from the loaded
    // ones, so that a write to the globals by either method would show.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--report", "--games", "2000", "--matrix", heavyMatrix, dieFile},
          std::vector<std::string>{"--report", "--method", "exact", dieFile}}) {
        const Output o = inProcess(args);
        ASSERT_EQ(o.status, 0) << o.err;
    }

    EXPECT_EQ(std::vector<Lineup>(std::begin(lineups), std::end(lineups)), lineupsBefore);
    EXPECT_EQ(simParameters, parametersBefore);
    EXPECT_EQ(displaySettings, displayBefore);
    for (int row = 1; row <= 10; ++row)
        for (int h = 0; h <= 10; ++h) EXPECT_EQ(disciplineMatrix.at(row, h), matrixBefore.at(row, h));
    EXPECT_EQ(stats(1, 1), statsBefore);
    EXPECT_EQ(columnTotal(1), totalBefore);
    EXPECT_EQ(batchCounter, 3);
    EXPECT_EQ(parameterFileName, plainFile);
}

}  // namespace
}  // namespace kb
