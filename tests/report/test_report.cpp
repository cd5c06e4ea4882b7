// The headless report: command line, output rows, stop condition, errors,
// determinism, and the estimates against exact probabilities.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <chrono>
#include <vector>

#include <unistd.h>

#include "model/model.h"
#include "report/options.h"
#include "report/report.h"
#include "report/progress.h"
#include "report/report_support.h"
#include "report/simrun.h"
#include "files/keywordfile.h"
#include "platform/platform.h"
#include "sim/random.h"
#include "sim/sim.h"
#include "report/run_report.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

using report_testing::kTeamA;
using report_testing::kTeamX;
using report_testing::line;
using report_testing::split;

// Runs the report inside the test process: a test writes its input files to a directory of its
// own, run() parses the arguments and captures both output streams, and the directory is removed
// afterwards. The simulation parameters and the discipline matrix are shared by the whole process,
// so they are set back to their defaults before each run.
class ReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitKeywordFiles();
        // The process number and the test's name keep tests apart that run at the same time in
        // several processes, where many write a file of the same name such as KELBROSA.INF.
        dir = fs::temp_directory_path() /
              ("kb-report-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        setSimulationDefaults(simParameters, disciplineMatrix);
    }
    void TearDown() override {
        // With an error code remove_all reports a failure instead of throwing, so a directory that
        // cannot be removed does not fail the test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Binary mode keeps "\r\n" and a missing final line break as given. The temporary stream is
    // closed at the end of its statement, so the content is written before the path is returned.
    std::string writeFile(const std::string& name, const std::string& content) {
        fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }

    // The name is fixed, so a second call in the same test replaces the first file. Tests that
    // need several parameter files at once write the others with writeFile under their own names.
    std::string parameterFile(const std::vector<std::pair<char, std::string>>& teams,
                              const std::string& version = "Kelbrosanter * 4",
                              const std::string& batch = " 1000") {
        std::string s = line("Version", version) + line("SpOhneUnterbr", batch);
        for (const auto& [letter, text] : teams) s += line(std::string("Team ") + letter, text);
        return writeFile("KELBROSA.INF", s);
    }

    struct Run {
        int status;
        std::string out, err;
    };

    // A command line that cannot be parsed gives status 2 and never reaches the report; its
    // message comes back as the parser wrote it. Otherwise the status and both texts are those of
    // RunReportPrinting.
    Run run(const std::vector<std::string>& args) {
        // A parameter file or matrix read by an earlier run would otherwise carry over, and two
        // runs in one test could not be compared.
        setSimulationDefaults(simParameters, disciplineMatrix);
        CommandLine cmd = ParseCommandLine(args);
        std::ostringstream out, err;
        if (cmd.mode == CommandMode::Error) return {2, "", cmd.error};
        EXPECT_EQ(cmd.mode, CommandMode::Report);
        int status = RunReportPrinting(cmd, out, err);
        return {status, out.str(), err.str()};
    }

    fs::path dir;
};

// Splits at any run of blanks, so tests do not depend on column widths. An empty line gives an
// empty row, which still counts towards the number of rows.
std::vector<std::vector<std::string>> rows(const std::string& out) {
    std::vector<std::vector<std::string>> result;
    std::istringstream in(out);
    std::string l;
    while (std::getline(in, l)) {
        std::vector<std::string> fields;
        std::istringstream f(l);
        std::string x;
        while (f >> x) fields.push_back(x);
        result.push_back(fields);
    }
    return result;
}

// Goes from accepted command lines to refused ones. Limits are tested from both sides:
// 1000000000000 games, 1024 jobs and the largest 64-bit seed are accepted here, and the next
// higher value of each stands in the table of refused ones.
TEST(ReportCommandLine, ParsesOptionsAndRejectsBadOnes) {
    CommandLine c = ParseCommandLine({"--report", "--games", "500", "--seed", "9", "--matrix", "m.txt", "--jobs", "3",
                                      "--precision", "0.25", "--format", "csv", "f.inf"});
    EXPECT_EQ(c.mode, CommandMode::Report);
    EXPECT_EQ(c.games, 500);
    EXPECT_TRUE(c.seedGiven);
    EXPECT_EQ(c.seed, 9u);
    EXPECT_EQ(c.matrixFile, "m.txt");
    EXPECT_EQ(c.jobs, 3);
    EXPECT_EQ(c.precision, 0.25);
    EXPECT_EQ(c.format, ReportFormat::Csv);
    EXPECT_EQ(c.file, "f.inf");

    // The same with --option=VALUE.
    CommandLine e = ParseCommandLine({"--report", "--games=500", "--seed=9", "--matrix=m.txt", "--jobs=3",
                                      "--precision=0.25", "--format=csv", "f.inf"});
    EXPECT_EQ(e.mode, CommandMode::Report);
    EXPECT_EQ(e.games, c.games);
    EXPECT_EQ(e.seed, c.seed);
    EXPECT_EQ(e.matrixFile, c.matrixFile);
    EXPECT_EQ(e.jobs, c.jobs);
    EXPECT_EQ(e.precision, c.precision);
    EXPECT_EQ(e.format, c.format);
    EXPECT_EQ(e.file, c.file);

    CommandLine defaults = ParseCommandLine({"--report"});
    EXPECT_EQ(defaults.games, 100000);
    EXPECT_EQ(defaults.jobs, 0) << "every usable CPU";
    EXPECT_EQ(defaults.precision, 0.0);
    EXPECT_EQ(defaults.format, ReportFormat::Text);
    EXPECT_FALSE(defaults.seedGiven);
    EXPECT_EQ(ParseCommandLine({"--report", "--format", "json"}).format, ReportFormat::Json);
    EXPECT_EQ(ParseCommandLine({"--report", "--format=text"}).format, ReportFormat::Text);
    EXPECT_EQ(ParseCommandLine({"--report", "--games", "1000000000000"}).games, 1000000000000);
    // This is 2^64 - 1. A double or a signed 64-bit number on the way would not hold it exactly.
    EXPECT_EQ(ParseCommandLine({"--report", "--seed", "18446744073709551615"}).seed, 18446744073709551615u);
    EXPECT_EQ(ParseCommandLine({"--report", "--precision", "2"}).precision, 2.0);
    EXPECT_EQ(ParseCommandLine({"--report", "--precision", ".5"}).precision, 0.5);
    EXPECT_EQ(ParseCommandLine({"--report", "--jobs", "1024"}).jobs, 1024);
    EXPECT_EQ(defaults.method, ReportMethod::Sim);
    EXPECT_EQ(defaults.budget, 1.0);
    EXPECT_EQ(ParseCommandLine({"--report", "--method", "exact"}).method, ReportMethod::Exact);
    EXPECT_EQ(ParseCommandLine({"--report", "--method=auto"}).method, ReportMethod::Auto);
    EXPECT_EQ(ParseCommandLine({"--report", "--method", "sim"}).method, ReportMethod::Sim);
    EXPECT_EQ(ParseCommandLine({"--report", "--budget", "2.5"}).budget, 2.5);
    EXPECT_EQ(ParseCommandLine({"--report", "--budget=.25"}).budget, 0.25);

    EXPECT_EQ(ParseCommandLine({}).mode, CommandMode::Screen);
    // Options after the file count; "--" ends them.
    EXPECT_EQ(ParseCommandLine({"x.inf", "--report"}).mode, CommandMode::Report);
    // After "--" an argument that looks like an option is the file name.
    EXPECT_EQ(ParseCommandLine({"--report", "--", "--games"}).file, "--games");
    EXPECT_EQ(ParseCommandLine({"--report", "-"}).file, "-") << "standard input";
    // With a path in front it is an ordinary file called "-", which the screen program may open;
    // the bare "-" without --report is refused below.
    EXPECT_EQ(ParseCommandLine({"./-"}).mode, CommandMode::Screen);
    // Numbers as scripts write them, where the value is valid.
    const struct {
        std::vector<std::string> args;
        long long games;
        unsigned long long seed;
        double precision;
    } written[] = {
        {{"--report", "--games", "1e6"}, 1000000, 0, 0},
        {{"--report", "--games=2.5E3", "--seed", "1.5e19"}, 2500, 15000000000000000000u, 0},
        {{"--report", "--games", "1000.0", "--seed", "0e0"}, 1000, 0, 0},
        {{"--report", "--games", "12000e-3", "--precision", "5e-2"}, 12, 0, 0.05},
        {{"--report", "--games", "1e12", "--precision", "1E+0"}, 1000000000000, 0, 1.0},
    };
    // What counts is the value, not the spelling: 12000e-3 is the whole number 12 in spite of its
    // negative exponent, and 1.5e19 is a valid seed although it exceeds the signed 64-bit range. A
    // 0 for seed or precision in a row without that option is the default.
    for (const auto& w : written) {
        const CommandLine r = ParseCommandLine(w.args);
        ASSERT_EQ(r.mode, CommandMode::Report) << r.error;
        EXPECT_EQ(r.games, w.games) << w.args[2];
        EXPECT_EQ(r.seed, w.seed) << w.args[2];
        EXPECT_EQ(r.precision, w.precision) << w.args[2];
    }
    EXPECT_EQ(ParseCommandLine({"-h"}).mode, CommandMode::Help);
    // --matrix takes the next argument as its value even if that begins with dashes. In the same
    // way "--games -5" below is refused as a bad number, not as an unknown option.
    EXPECT_EQ(ParseCommandLine({"--report", "--matrix", "--odd-name"}).matrixFile, "--odd-name");
    EXPECT_EQ(ParseCommandLine({"--help"}).mode, CommandMode::Help);
    EXPECT_EQ(ParseCommandLine({"--version"}).mode, CommandMode::Version);
    // --method also chooses the screen program's way to its figures, --jobs
    // its exact cells' worker threads.
    const struct {
        std::vector<std::string> args;
        ReportMethod method;
        const char* file;
        int jobs;
    } screen[] = {
        {{"--method", "auto", "x.inf"}, ReportMethod::Auto, "x.inf", 0},
        {{"x.inf", "--method=exact", "--jobs", "3"}, ReportMethod::Exact, "x.inf", 3},
        {{"--method", "sim"}, ReportMethod::Sim, "", 0},
    };
    // Rows without a file expect an empty name, and rows without --jobs expect 0. Options such as
    // --games, --budget and --format are refused without --report, as the next table shows.
    for (const auto& c : screen) {
        const CommandLine r = ParseCommandLine(c.args);
        EXPECT_EQ(r.mode, CommandMode::Screen) << r.error;
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.file, c.file);
        EXPECT_EQ(r.jobs, c.jobs);
    }

    const struct {
        // Each row pins one reason for refusal. Exponents of twenty digits must not overflow while
        // they are read: 1e99999999999999999999 is too large, and with a minus sign it is not a
        // whole number. Zero is refused for games and precision in its other spellings too, such
        // as 0e9 and 0e5, while a seed of 0e0 is valid above.
        std::vector<std::string> args;
        const char* message;  // part of it
    } bad[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--report", "--games"}, "--games needs a number"},
        {{"--report", "--games="}, "--games needs a number"},
        {{"--report", "--games", "12x"}, "--games: not a positive whole number: '12x'"},
        {{"--report", "--games", "0"}, "--games: not a positive whole number"},
        {{"--report", "--games", "-5"}, "--games: not a positive whole number"},
        {{"--report", "--games", "1000000000001"}, "--games: too large: '1000000000001'"},
        {{"--report", "--games=99999999999999999999999"}, "--games: too large"},
        {{"--report", "--seed", "abc"}, "--seed: not a whole number: 'abc'"},
        {{"--report", "--seed", "18446744073709551616"}, "--seed: too large: '18446744073709551616'"},
        {{"--report", "--seed=123456789012345678901234567890"}, "--seed: too large"},
        {{"--report", "--matrix"}, "--matrix needs a file name"},
        {{"--report", "--matrix="}, "--matrix needs a file name"},
        {{"--report", "--jobs"}, "--jobs needs a number"},
        {{"--report", "--jobs", "0"}, "--jobs: not a positive whole number: '0'"},
        {{"--report", "--jobs=two"}, "--jobs: not a positive whole number: 'two'"},
        {{"--report", "--jobs", "1025"}, "--jobs: too large: '1025' (at most 1024"},
        {{"--report", "--precision"}, "--precision needs a number"},
        {{"--report", "--precision", "0"}, "--precision: not a positive number"},
        {{"--report", "--precision", "-1"}, "--precision: not a positive number"},
        {{"--report", "--precision", "1e-"}, "--precision: not a positive number"},
        {{"--report", "--precision", "inf"}, "--precision: not a positive number"},
        {{"--report", "--precision", "+1"}, "--precision: not a positive number"},
        {{"--report", "--precision", "0e5"},
         "--precision: not a positive number of percentage points: '0e5' (expected a number above 0 such as 0.05, "
         ".5 or 5e-2)"},
        {{"--report", "--games", "1.5"},
         "--games: not a positive whole number: '1.5' (expected digits or a whole value such as 1e6)"},
        {{"--report", "--games", "1e-3"}, "--games: not a positive whole number: '1e-3'"},
        {{"--report", "--games", "0e9"}, "--games: not a positive whole number: '0e9'"},
        {{"--report", "--games", "1e6x"}, "--games: not a positive whole number: '1e6x'"},
        {{"--report", "--games", "e6"}, "--games: not a positive whole number: 'e6'"},
        {{"--report", "--games", "1e13"}, "--games: too large: '1e13' (at most 1000000000000 games per pairing)"},
        {{"--report", "--games", "1e99999999999999999999"}, "--games: too large"},
        {{"--report", "--games", "1e-99999999999999999999"}, "--games: not a positive whole number"},
        {{"--report", "--seed", "2e19"}, "--seed: too large: '2e19'"},
        {{"--report", "--seed", "1.25"}, "--seed: not a whole number: '1.25' (expected digits"},
        // One parameter file; "-" is standard input, which the full-screen
        // program keeps for the keyboard.
        {{"x.inf", "other.inf"}, "one parameter file at most: 'x.inf' and 'other.inf' given"},
        {{"--report", "x.inf", "--", "y.inf"}, "one parameter file at most: 'x.inf' and 'y.inf' given"},
        {{"--report", "--", "x.inf", "y.inf", "z.inf"}, "'x.inf' and 'y.inf' given"},
        {{"-"}, "'-' (the parameter file from standard input) goes with --report"},
        {{"--method", "auto", "--", "-"}, "goes with --report"},
        {{"--report", "--precision=0.1.2"}, "--precision: not a positive number"},
        {{"--report", "--precision", "."}, "--precision: not a positive number"},
        {{"--report", "--format"}, "--format needs"},
        {{"--report", "--format", "xml"}, "--format: unknown format 'xml' (text, csv or json)"},
        {{"--report", "--format=CSV"}, "--format: unknown format 'CSV'"},
        {{"--report=yes"}, "--report takes no value"},
        {{"--games", "100"}, "--games goes with --report"},
        {{"--budget=2"}, "--budget goes with --report"},
        {{"--format", "csv"}, "--format goes with --report"},
        {{"--report", "--method"}, "--method needs exact, sim or auto"},
        {{"--report", "--method", "fast"}, "--method: unknown method 'fast' (exact, sim or auto)"},
        {{"--report", "--budget"}, "--budget needs a number of seconds"},
        {{"--report", "--budget", "0"}, "--budget: not a positive number of seconds: '0'"},
        {{"--report", "--budget=-1"}, "--budget: not a positive number of seconds"},
        {{"--method", "fast", "x.inf"}, "--method: unknown method 'fast'"},
        // Options are spelled out; short ones are only -h.
        {{"--report", "--gam", "5"}, "unknown option '--gam' (see --help)"},
        {{"--rep"}, "unknown option '--rep'"},
        {{"--report", "--rep=1"}, "unknown option '--rep=1'"},
        {{"--report", "-games"}, "unknown option '-games'"},
        {{"--report", "-x"}, "unknown option '-x'"},
        {{"--report", "--help=no"}, "--help takes no value"},
        {{"--budget", "3"}, "--budget goes with --report"},
    };
    // The table holds just the part of the message that matters, so it is searched for rather than
    // compared. No message may contain a line break, since an error is printed as a single line.
    for (const auto& [args, message] : bad) {
        CommandLine r = ParseCommandLine(args);
        EXPECT_EQ(r.mode, CommandMode::Error) << args.back();
        EXPECT_NE(r.error.find(message), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

TEST_F(ReportTest, PrintsOneRowPerActivePairingWithExactlyTheGamesAsked) {
    std::string file = parameterFile({{'a', kTeamA}, {'c', kTeamA}, {'x', kTeamX}});
    // Besides a plain count, one game more than a chunk and exactly two chunks: the cases where a
    // mistake in splitting the games would play a game too many or too few.
    for (int64 games : {int64{2500}, kReportChunkGames + 1, 2 * kReportChunkGames}) {
        Run r = run({"--report", "--games", std::to_string(games), file});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        auto table = rows(r.out);
        // The header and two pairings; b, d, e, y and z are not in the file and get no row.
        ASSERT_EQ(table.size(), 3u) << r.out;
        EXPECT_EQ(table[0], (std::vector<std::string>{"pairing", "games", "win", "draw", "loss", "goals1", "goals2"}));
        EXPECT_EQ(table[1][0], "a-x");
        EXPECT_EQ(table[2][0], "c-x");
        for (std::size_t k = 1; k < table.size(); ++k) {
            ASSERT_EQ(table[k].size(), 7u);
            EXPECT_EQ(table[k][1], std::to_string(games)) << "every chunk, the shorter last one too";
            // The difference counts the point and what follows it: "41.25" has length 5 and its
            // point at 2, which gives 3 for two decimals. The same calculation gives 5 for four
            // decimals.
            EXPECT_EQ(table[k][2].size() - table[k][2].find('.'), 3u) << "two decimals";
            EXPECT_EQ(table[k][5].size() - table[k][5].find('.'), 5u) << "four decimals";
            double sum = std::stod(table[k][2]) + std::stod(table[k][3]) + std::stod(table[k][4]);
            // Each of the three shares may be off by 0.005 through rounding, so the sum may be off
            // by 0.015; the bound leaves a little room above that.
            EXPECT_NEAR(sum, 100.0, 0.02);
        }
        // a and c are the same lineup, but their pairings have their own
        // streams.
        EXPECT_NE(table[1], table[2]);
    }
}

// The first two runs give no --seed and must still agree, because the default seed is a fixed
// number and not taken from the clock.
TEST_F(ReportTest, SameArgumentsSameBytesAnotherSeedOtherNumbers) {
    std::string file = parameterFile({{'a', kTeamA}, {'x', kTeamX}, {'z', kTeamA}}, "Kelbrosanter * 4", "  100");
    Run first = run({"--report", "--games", "3000", file});
    Run second = run({"--report", "--games", "3000", file});
    Run seeded = run({"--report", "--games", "3000", "--seed", "12345", file});
    Run seededAgain = run({"--report", "--games", "3000", "--seed", "12345", file});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(seeded.out, seededAgain.out);
    EXPECT_NE(first.out, seeded.out);
}

TEST_F(ReportTest, ErrorsAreOneLineWithNonZeroStatus) {
    // The good file is the one from parameterFile; the faulty ones have other names so that they
    // do not replace it. It is paired with bad matrices below, so that the matrix alone can be the
    // cause of the error.
    const std::string good = parameterFile({{'a', kTeamA}, {'x', kTeamX}});
    const std::string old = writeFile("OLD.INF", line("Version", "Kelbrosanter * 3") + line("Team a", kTeamA));
    const std::string onlyTeam1 = writeFile("T1.INF", line("Version", "Kelbrosanter * 4") + line("Team b", kTeamA));
    const std::string onlyTeam2 = writeFile("T2.INF", line("Version", "Kelbrosanter * 4") + line("Team y", kTeamA));
    fs::create_directories(dir / "adir");
    struct Case {
        std::vector<std::string> args;
        const char* expected;  // part of the message
    } cases[] = {
        {{"--report", (dir / "MISSING.INF").string()}, "not found"},
        {{"--report", old}, "Kelbrosanter * 4"},
        {{"--report", onlyTeam1}, "team 2"},
        {{"--report", onlyTeam2}, "team 1"},
        {{"--report", "--matrix", (dir / "nomatrix.txt").string(), good}, "matrix"},
        {{"--report", (dir / "adir").string()}, "adir"},
        // A matrix file from which no row can be read is no matrix.
        {{"--report", "--matrix", writeFile("garbage.mat", "Dies ist keine Matrix\nnoch eine Zeile\n"), good},
         "no row of a discipline matrix in '"},
        {{"--report", "--matrix", writeFile("empty.mat", ""), good}, "empty.mat' (ten lines of up to eleven"},
        {{"--report", "--matrix", writeFile("short.mat", "x"), good}, "no row of a discipline matrix in"},
    };
    for (const Case& c : cases) {
        Run r = run(c.args);
        // After an error the standard output must be empty, so that a script reading it never
        // takes part of a report for a result.
        EXPECT_NE(r.status, 0) << c.expected;
        EXPECT_EQ(r.out, "") << c.expected;
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        ASSERT_FALSE(r.err.empty());
        // The first line break is also the last character, which means exactly one line, properly
        // ended. A message without a line break fails here as well.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
}

TEST_F(ReportTest, MatrixFileIsReadAndChangesTheEstimates) {
    // Team a has hardness, x none (column 0): a matrix of zeros books nobody,
    // one of fives books a five times a match and sends players off.
    const char* hard = report_testing::kHardTeamA;
    std::string file = parameterFile({{'a', hard}, {'x', kTeamX}});
    std::string zeros, fives;
    // Ten rows of eleven columns. Column 0 is zero in both matrices, so x, which has no hardness,
    // is booked in neither, and the difference between the runs comes from team a alone.
    for (int r = 0; r < 10; ++r) {
        zeros += "0 0 0 0 0 0 0 0 0 0 0\n";
        fives += "0 5 5 5 5 5 5 5 5 5 5\n";
    }
    Run none = run({"--report", "--games", "4000", "--matrix", writeFile("zero.txt", zeros), file});
    Run many = run({"--report", "--games", "4000", "--matrix", writeFile("five.txt", fives), file});
    ASSERT_EQ(none.status, 0) << none.err;
    ASSERT_EQ(many.status, 0) << many.err;
    // Team a loses players: it wins less often.
    EXPECT_GT(std::stod(rows(none.out)[1][2]), std::stod(rows(many.out)[1][2]) + 1.0);
}

// Two matrices with clearly different effects show which file was used: the name in the parameter
// file and the one after --matrix are set against each other in both directions.
TEST_F(ReportTest, TheMatrixFileNamedInTheParameterFileIsUsedUnlessMatrixOverridesIt) {
    const char* hard = report_testing::kHardTeamA;
    std::string zeros, fives;
    for (int r = 0; r < 10; ++r) {
        zeros += "0 0 0 0 0 0 0 0 0 0 0\n";
        fives += "0 5 5 5 5 5 5 5 5 5 5\n";
    }
    // Names relative to the working directory: a value in the parameter file
    // holds at most 60 characters.
    const std::string zeroFile = "zero.txt", fiveFile = "five.txt";
    writeFile(zeroFile, zeros);
    writeFile(fiveFile, fives);
    const fs::path oldCwd = fs::current_path();
    fs::current_path(dir);
    // The destructor returns to the old working directory even when an ASSERT leaves the test
    // early. It runs before TearDown, which would otherwise remove the directory the process is
    // working in.
    struct Back {
        fs::path to;
        ~Back() { fs::current_path(to); }
    } back{oldCwd};
    // Each call overwrites NAMED.INF, so the path it returns stands for the latest matrix name
    // only. The runs below therefore use it at once instead of collecting paths first.
    auto named = [&](const std::string& matrix) {
        return writeFile("NAMED.INF", line("Version", "Kelbrosanter * 4") + line("DMatrix-Datei", matrix) +
                                          line("Team a", hard) + line("Team x", kTeamX));
    };
    const std::vector<std::string> games = {"--report", "--games", "4000"};
    // The extra arguments follow the common ones, and the parameter file comes last among them.
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = games;
        args.insert(args.end(), extra.begin(), extra.end());
        return run(args);
    };
    Run byName = with({named(fiveFile)});
    Run byOption = with({"--matrix", fiveFile, named(zeroFile)});
    Run zero = with({"--matrix", zeroFile, named(fiveFile)});
    ASSERT_EQ(byName.status, 0) << byName.err;
    ASSERT_EQ(byOption.status, 0) << byOption.err;
    ASSERT_EQ(zero.status, 0) << zero.err;
    // byOption names the zeros in its file and the fives on the command line; that it equals
    // byName shows that the option wins. The run with the names exchanged must differ, otherwise
    // the matrices would have no effect and the equality would prove nothing.
    EXPECT_EQ(byName.out, byOption.out);
    EXPECT_NE(byName.out, zero.out);

    Run missing = with({named("gone.mat")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "kelbrosanter: cannot read discipline matrix file 'gone.mat'\n");
    // With --matrix the missing file named in the parameter file does not matter, so the run
    // succeeds where the one before failed.
    EXPECT_EQ(with({"--matrix", zeroFile, named("gone.mat")}).status, 0);
}

// Tests the lookup with a working directory that does not contain the matrix, so that it can be
// found only through the location of the parameter file.
TEST_F(ReportTest, ARelativeMatrixNameIsLookedUpBesideTheParameterFile) {
    fs::create_directories(dir / "elsewhere");
    std::string fives;
    for (int r = 0; r < 10; ++r) fives += "0 5 5 5 5 5 5 5 5 5 5\n";
    const std::string matrix = writeFile("five.mat", fives);
    const std::string named = writeFile("NAMED.INF", line("Version", "Kelbrosanter * 4") + line("DMatrix-Datei", "five.mat") +
                                                         line("Team a", report_testing::kHardTeamA) + line("Team x", kTeamX));
    const std::string gone = writeFile("GONE.INF", line("Version", "Kelbrosanter * 4") + line("DMatrix-Datei", "gone.mat") +
                                                       line("Team a", kTeamA) + line("Team x", kTeamX));
    const fs::path oldCwd = fs::current_path();
    // The directory is empty, and the parameter file is passed with its full path. If the matrix
    // were looked up in the working directory alone, the first run would fail.
    fs::current_path(dir / "elsewhere");
    struct Back {
        fs::path to;
        ~Back() { fs::current_path(to); }
    } back{oldCwd};
    Run beside = run({"--report", "--games", "4000", "--format", "json", named});
    Run given = run({"--report", "--games", "4000", "--format", "json", "--matrix", matrix, named});
    ASSERT_EQ(beside.status, 0) << beside.err;
    ASSERT_EQ(given.status, 0) << given.err;
    // Just the text from the pairings on is compared, with the full path given by --matrix as the
    // reference. If a report lacked that key, substr would throw and the test would fail.
    EXPECT_EQ(beside.out.substr(beside.out.find("\"pairings\"")), given.out.substr(given.out.find("\"pairings\"")));
    // The header records the path where the matrix was found, not the short name from the
    // parameter file.
    EXPECT_NE(beside.out.find("\"matrix_file\": \"" + matrix + "\""), std::string::npos) << beside.out;
    // Found in neither place: the message names the file as the parameter
    // file writes it.
    Run missing = run({"--report", gone});
    // A matrix that is named but found nowhere is an error with status 1; the run does not go on
    // with the default matrix.
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "kelbrosanter: cannot read discipline matrix file 'gone.mat'\n");
}

TEST_F(ReportTest, IgnoredLinesOfTheParameterFileAreWarnedAboutWithTheirNumbers) {
    const std::string file =
        writeFile("HAND.INF", line("Version", "Kelbrosanter * 4") + "Torw-Wuerfel = 10\r\n" + "\r\n" +
                                  "# a remark\r\n" + line("Torw-Wuerfl", "11") + line("Team a", kTeamA) +
                                  line("Team x", kTeamX) + line("Team a", kTeamX) + "   \r\n");
    Run r = run({"--report", "--games", "1000", "--format", "json", file});
    EXPECT_EQ(r.status, 0);
    // Warnings go to the error stream in the order of the lines and leave the status at 0, so the
    // JSON on standard output is not disturbed.
    EXPECT_EQ(r.err,
              "kelbrosanter: warning: " + file + ":2: line ignored: not a keyword line (keyword in columns 1-15, \"=\" in column 17)\n"
              "kelbrosanter: warning: " + file + ":4: line ignored: not a keyword line (keyword in columns 1-15, \"=\" in column 17)\n"
              "kelbrosanter: warning: " + file + ":5: line ignored: unknown keyword 'Torw-Wuerfl'\n"
              "kelbrosanter: warning: " + file + ":8: line ignored: a second 'Team a' line (the first one counts)\n");
    EXPECT_NE(r.out.find("\"goalkeeper_die\": 28,"), std::string::npos) << "the die stays at its default";
    // A file as the program writes it gets no warning.
    Run clean = run({"--report", "--games", "1000", parameterFile({{'a', kTeamA}, {'x', kTeamX}})});
    EXPECT_EQ(clean.err, "");
}

TEST_F(ReportTest, ADirectoryAsParameterFileIsReportedAsSuch) {
    fs::create_directories(dir / "adir");
    Run r = run({"--report", (dir / "adir").string()});
    EXPECT_EQ(r.status, 1);
    // A directory exists but cannot be read as a parameter file, so it gets its own message
    // instead of "not found".
    EXPECT_EQ(r.err, "kelbrosanter: parameter file '" + (dir / "adir").string() + "' is a directory\n");
}

// A plain split at commas without any handling of quotes, which is enough because the fields
// compared here are names, numbers and the method.
std::vector<std::vector<std::string>> csvRows(const std::string& out) {
    std::vector<std::vector<std::string>> result;
    for (const std::string& l : split(out, '\n')) result.push_back(split(l, ','));
    return result;
}

// Tests use the positions as well as the names: 2 to 6 are the five estimates and 7 to 11 their
// standard errors in the same order, so field 7 + k belongs to field 2 + k. The method is field 12
// and the points are 13 and 14. A column put in between would shift those indexes. The JSON
// objects use the same names.
const std::vector<std::string> kCsvHeader = {
    "pairing",  "games",   "win",        "draw",       "loss",     "goals1",     "goals2",
    "se_win",   "se_draw", "se_loss",    "se_goals1",  "se_goals2", "method",    "points1",
    "points2",  "level",   "shootout",   "se_points1", "se_points2", "se_level", "se_shootout"};

// The fields of the JSON object of one pairing, as name -> text of the
// value (the report writes one object a line).
std::map<std::string, std::string> jsonPairing(const std::string& out, const std::string& pairing) {
    std::map<std::string, std::string> fields;
    const std::size_t at = out.find("{\"pairing\": \"" + pairing + "\"");
    // An unknown pairing gives an empty map, which fails the check of its size or throws in at().
    if (at == std::string::npos) return fields;
    // Takes the text up to the next closing brace and later splits it at commas. This works as
    // long as a pairing's object holds no nested object and no text with a comma or a brace.
    const std::string object = out.substr(at + 1, out.find('}', at) - at - 1);
    for (const std::string& member : split(object, ',')) {
        const std::size_t colon = member.find(':');
        std::string key = member.substr(0, colon), value = member.substr(colon + 1);
        key = key.substr(key.find('"') + 1);
        key = key.substr(0, key.find('"'));
        value = value.substr(value.find_first_not_of(' '));
        // Texts lose their quotes so that they compare equal to the CSV field: "exact" in quotes
        // becomes exact, while numbers are kept as printed.
        if (!value.empty() && value[0] == '"') value = value.substr(1, value.size() - 2);
        fields[key] = value;
    }
    return fields;
}

// The precision runs are the harder case: whether a pairing goes on depends on results, and that
// decision must not depend on which thread finishes its chunk first.
TEST_F(ReportTest, SameBytesForAnyNumberOfThreads) {
    // Four pairings, each of three chunks and a short one; 17 threads are
    // more than there are pairings.
    std::string file = parameterFile({{'a', kTeamA}, {'c', kTeamA}, {'x', kTeamX}, {'z', kTeamA}});
    const std::string games = std::to_string(3 * kReportChunkGames + 7);
    for (const char* format : {"text", "csv", "json"})
        for (const std::vector<std::string>& extra :
             {std::vector<std::string>{}, std::vector<std::string>{"--precision", "0.15", "--seed", "3"}}) {
            std::string reference;
            for (const char* jobs : {"1", "2", "17"}) {
                std::vector<std::string> args = {"--report", "--games", games, "--format", format, "--jobs", jobs};
                args.insert(args.end(), extra.begin(), extra.end());
                args.push_back(file);
                Run r = run(args);
                ASSERT_EQ(r.status, 0) << r.err;
                std::string out = r.out;
                if (std::string(format) == "json") {
                    // The number of jobs is the one part of the JSON header that may differ. It is
                    // first required to be there and then cut out, so that the rest can be
                    // compared byte for byte.
                    const std::string line = std::string("\"jobs\": ") + jobs + ",";
                    ASSERT_NE(out.find(line), std::string::npos) << out;
                    out.erase(out.find(line), line.size());
                }
                // The run with one job comes first and becomes the reference for the others.
                if (reference.empty())
                    reference = out;
                else
                    EXPECT_EQ(out, reference) << format << " with --jobs " << jobs;
            }
        }
}

// Runs the same four pairings at two precisions and compares the games each needed. Afterwards it
// checks how --precision works with the limit on games: without --games, and with a limit that is
// reached first.
TEST_F(ReportTest, PrecisionBoundsEveryStandardErrorAndLooserMeansFewerGames) {
    std::string file = parameterFile({{'a', kTeamA}, {'b', kTeamX}, {'x', kTeamX}, {'y', kTeamA}});
    std::map<std::string, long long> gamesAt[2];
    const char* precisions[2] = {"0.3", "0.08"};
    for (int k = 0; k < 2; ++k) {
        Run r = run({"--report", "--games", "10000000", "--precision", precisions[k], "--format", "csv", file});
        ASSERT_EQ(r.status, 0) << r.err;
        auto table = csvRows(r.out);
        ASSERT_EQ(table.size(), 5u);
        ASSERT_EQ(table[0], kCsvHeader);
        for (std::size_t row = 1; row < table.size(); ++row) {
            const auto& f = table[row];
            // Fields 7 to 9 are the errors of win, draw and loss in percentage points. The errors
            // of the goals are not held to the precision here.
            for (int se = 7; se <= 9; ++se)
                EXPECT_LE(std::stod(f[se]), std::stod(precisions[k])) << f[0] << " " << kCsvHeader[se];
            const long long games = std::stoll(f[1]);
            // Staying below the limit shows that the precision ended the run and not the number of
            // games.
            EXPECT_LT(games, 10000000);
            EXPECT_EQ(games % kReportChunkGames, 0) << "stops at a chunk boundary";
            gamesAt[k][f[0]] = games;
        }
    }
    long long loose = 0, tight = 0;
    for (const auto& [pairing, games] : gamesAt[0]) {
        EXPECT_LE(games, gamesAt[1][pairing]) << pairing;
        loose += games;
        tight += gamesAt[1][pairing];
    }
    // The standard error falls with the square root of the games, so going from 0.3 to 0.08 takes
    // about (0.3 / 0.08)^2 = 14 times as many. A factor of 2 is asked for, because whole chunks
    // make the looser run longer than it needs to be.
    EXPECT_LT(2 * loose, tight);
    // Without --games the precision alone decides: beyond the usual 100000.
    Run unbounded = run({"--report", "--precision", "0.08", "--format", "csv", file});
    ASSERT_EQ(unbounded.status, 0) << unbounded.err;
    const auto unboundedTable = csvRows(unbounded.out);
    ASSERT_EQ(unboundedTable.size(), 5u);
    for (std::size_t row = 1; row < unboundedTable.size(); ++row)
        EXPECT_EQ(std::stoll(unboundedTable[row][1]), gamesAt[1][unboundedTable[row][0]]);
    // More than 400000 games over four pairings means that at least one played more than 100000,
    // so the usual default was not applied as a limit.
    EXPECT_GT(tight, 4 * 100000);
    // --games stays the most a pairing plays.
    Run capped = run({"--report", "--games", "100000", "--precision", "0.01", "--format", "csv", file});
    ASSERT_EQ(capped.status, 0) << capped.err;
    const auto cappedTable = csvRows(capped.out);
    ASSERT_EQ(cappedTable.size(), 5u);
    for (std::size_t row = 1; row < cappedTable.size(); ++row) EXPECT_EQ(cappedTable[row][1], "100000");
}

// Prints the same simulation in three formats and compares them field by field, first with the
// defaults and then with a precision and a seed. The comparison relies on equal arguments giving
// equal numbers, since each format is a run of its own.
TEST_F(ReportTest, CsvAndJsonAgreeWithTheText) {
    std::string file = parameterFile({{'a', kTeamA}, {'e', kTeamX}, {'x', kTeamX}, {'y', kTeamA}});
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{}, std::vector<std::string>{"--precision", "0.5", "--seed", "7"}}) {
        auto args = [&](const char* format) {
            std::vector<std::string> a = {"--report", "--games", "100000", "--jobs", "3", "--format", format};
            a.insert(a.end(), extra.begin(), extra.end());
            a.push_back(file);
            return a;
        };
        Run text = run(args("text")), csv = run(args("csv")), json = run(args("json"));
        ASSERT_EQ(text.status, 0) << text.err;
        ASSERT_EQ(csv.status, 0) << csv.err;
        ASSERT_EQ(json.status, 0) << json.err;
        auto t = rows(text.out);
        auto c = csvRows(csv.out);
        ASSERT_EQ(t.size(), 5u);
        ASSERT_EQ(c.size(), t.size());
        EXPECT_EQ(c[0], kCsvHeader);
        for (std::size_t row = 1; row < t.size(); ++row) {
            ASSERT_EQ(c[row].size(), kCsvHeader.size()) << csv.out;
            EXPECT_EQ(c[row][12], "sim");
            // Name and games must be the same text in both formats, and so must the goals, which
            // have four decimals in either. Just the percentages differ in their number of
            // decimals.
            EXPECT_EQ(std::vector<std::string>(c[row].begin(), c[row].begin() + 2),
                      std::vector<std::string>(t[row].begin(), t[row].begin() + 2));
            EXPECT_EQ(std::vector<std::string>(c[row].begin() + 5, c[row].begin() + 7),
                      std::vector<std::string>(t[row].begin() + 5, t[row].begin() + 7));
            // Percentages with four decimals, the table's two their rounding.
            for (int share = 2; share < 5; ++share) {
                EXPECT_EQ(c[row][share].size() - c[row][share].find('.'), 5u) << c[row][share];
                // Rounding to two decimals moves a value by at most 0.005; the 1e-9 covers decimal
                // fractions that a double cannot hold exactly.
                EXPECT_NEAR(std::stod(c[row][share]), std::stod(t[row][share]), 0.005 + 1e-9) << c[row][share];
            }
            for (int se = 7; se < 12; ++se) {
                EXPECT_EQ(c[row][se].size() - c[row][se].find('.'), 5u) << "four decimals: " << c[row][se];
                // A simulated row with this many games must show some error in each figure. Zero
                // is kept for exact rows.
                EXPECT_GT(std::stod(c[row][se]), 0.0);
            }
            const auto j = jsonPairing(json.out, t[row][0]);
            ASSERT_EQ(j.size(), kCsvHeader.size()) << json.out;
            for (std::size_t field = 0; field < kCsvHeader.size(); ++field)
                EXPECT_EQ(j.at(kCsvHeader[field]), c[row][field]);
        }
        const bool precise = !extra.empty();
        EXPECT_NE(json.out.find("\"file\": \"" + file + "\""), std::string::npos) << json.out;
        EXPECT_NE(json.out.find(precise ? "\"seed\": 7," : "\"seed\": " + std::to_string(kDefaultSeed) + ","),
                  std::string::npos)
            << json.out;
        // The seed appears as a number and as text. A JSON reader that keeps numbers as doubles is
        // exact only up to 2^53, while a seed may have 64 bits; the text keeps its digits.
        EXPECT_NE(json.out.find(precise ? "\"seed_text\": \"7\"," : "\"seed_text\": \"" + std::to_string(kDefaultSeed) + "\","),
                  std::string::npos)
            << json.out;
        EXPECT_NE(json.out.find("\"jobs\": 3,"), std::string::npos);
        EXPECT_NE(json.out.find(std::string("\"version\": \"") + kProgramVersion + "\","), std::string::npos);
        EXPECT_NE(json.out.find("\"method\": \"sim\",\n  \"budget\": 1,"), std::string::npos) << json.out;
        EXPECT_NE(json.out.find("\"parameters\": {\"goalkeeper_die\": 28, \"sweeper_die\": 30, \"penalty_die\": 40, "
                                "\"penalty_percent\": 10, \"penalty_miss_percent\": 0, \"extra_time\": false, "
                                "\"shootout\": false, \"rule\": \"obf\", \"red_card_rate\": 75, \"matrix_file\": null}"),
                  std::string::npos)
            << json.out;
        // A precision that was not given is written as null rather than 0, while the limit on
        // games appears in both cases.
        EXPECT_NE(json.out.find(precise ? "\"stop\": {\"games\": 100000, \"precision\": 0.5}"
                                        : "\"stop\": {\"games\": 100000, \"precision\": null}"),
                  std::string::npos)
            << json.out;
        EXPECT_EQ(json.out.front(), '{');
        EXPECT_EQ(json.out.substr(json.out.size() - 2), "}\n");
    }
}

// --points: the text table gains points1 and points2 only when it is given
// (the default table stays as it was), the same figures as CSV's, and
// JSON's header records the points used.
TEST_F(ReportTest, PointsShowInTheTextTableWhenGivenAndInTheJsonHeader) {
    const std::string file = parameterFile({{'a', kTeamA}, {'x', kTeamX}, {'y', kTeamA}});
    const std::vector<std::string> base = {"--report", "--games", "20000", "--jobs", "2"};
    // The options under test stand between the common ones and the file, so one helper serves each
    // combination of points, method and format.
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> a = base;
        a.insert(a.end(), extra.begin(), extra.end());
        a.push_back(file);
        return run(a);
    };
    const Run plain = with({});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(rows(plain.out)[0].size(), 7u);

    struct Case {
        std::vector<std::string> points;  // the option, or none
        const char* method;
        const char* json;                 // the header's points
        // Simulated points have four decimals in CSV and exact ones six, so the expected number
        // depends on the method of the case.
        std::size_t decimals;             // of the CSV points
    };
    // The second case gives the default points 3,1,0 explicitly: the columns appear because the
    // option is there, not because its value differs. The third shows that fractions and negative
    // points are accepted.
    const Case cases[] = {
        {{}, "sim", "\"points\": {\"win\": 3, \"draw\": 1, \"loss\": 0},", 4},
        {{"--points", "3,1,0"}, "sim", "\"points\": {\"win\": 3, \"draw\": 1, \"loss\": 0},", 4},
        {{"--points=2.5,1,-1"}, "sim", "\"points\": {\"win\": 2.5, \"draw\": 1, \"loss\": -1},", 4},
        {{"--points", "2,1,0"}, "exact", "\"points\": {\"win\": 2, \"draw\": 1, \"loss\": 0},", 6},
    };
    for (const Case& c : cases) {
        std::vector<std::string> extra = c.points;
        extra.insert(extra.end(), {"--method", c.method});
        SCOPED_TRACE(::testing::PrintToString(extra));
        auto format = [&](const char* f) {
            std::vector<std::string> e = extra;
            e.insert(e.end(), {"--format", f});
            return with(e);
        };
        const Run text = with(extra), csv = format("csv"), json = format("json");
        ASSERT_EQ(text.status, 0) << text.err;
        ASSERT_EQ(csv.status, 0) << csv.err;
        ASSERT_EQ(json.status, 0) << json.err;
        EXPECT_NE(json.out.find(c.json), std::string::npos) << json.out;
        const auto table = rows(text.out);
        const auto lines = csvRows(csv.out);
        ASSERT_EQ(table.size(), 3u);
        ASSERT_EQ(lines.size(), 3u);
        if (c.points.empty()) {
            EXPECT_EQ(table[0].size(), 7u);
            // Naming the method sim must not change anything either. The loop goes on with the
            // next case here, because this table has no fields 7 and 8 to check.
            EXPECT_EQ(text.out, plain.out) << "the default table, byte for byte";
            continue;
        }
        EXPECT_EQ(table[0], (std::vector<std::string>{"pairing", "games", "win", "draw", "loss", "goals1", "goals2",
                                                      "points1", "points2"}));
        for (std::size_t row = 1; row < table.size(); ++row) {
            ASSERT_EQ(table[row].size(), 9u);
            for (int side = 0; side < 2; ++side) {
                // The text table has the points in fields 7 and 8, CSV in 13 and 14, after the
                // standard errors and the method.
                const std::string& shown = table[row][7 + side];
                const std::string& fine = lines[row][13 + side];
                EXPECT_EQ(shown.size() - shown.find('.'), 5u) << "four decimals: " << shown;
                EXPECT_EQ(fine.size() - fine.find('.'), c.decimals + 1) << fine;
                // At four decimals the shown figure may be off by half a unit, 0.00005, from the
                // six decimals of an exact row.
                EXPECT_NEAR(std::stod(shown), std::stod(fine), 0.00005 + 1e-12);
            }
        }
    }
}

ReportProgress progressOf(int64 done, int64 bound, int64 left, double largestError) {
    ReportProgress p;
    p.gamesDone = done;
    p.gamesBound = bound;
    p.gamesLeft = left;
    p.largestError = largestError;
    return p;
}

TEST(ReportProgressLine, ShowsGamesRateLargestErrorAndTimeLeft) {
    ReportProgress p = progressOf(500000, 1500000, 1000000, 0.12345);
    // 500000 games in 2 s make 250000 a second, and the 1000000 games left take 4 s at that rate.
    // The time left comes from gamesLeft, not from the difference between bound and done.
    EXPECT_EQ(FormatProgress(p, 2.0, 0),
              "500000 of 1500000 games, 250000 games/s, largest standard error 0.1235, about 4 s left");
    // With 0.1 as the last argument the bound is no longer printed. The time left is 200 s, shown
    // as 3 min 20 s; the 7500 s of the next case are shown as 2 h 5 min, without seconds.
    p.gamesLeft = 250000 * 200;
    EXPECT_EQ(FormatProgress(p, 2.0, 0.1), "500000 games, 250000 games/s, largest standard error 0.1235, about 3 min 20 s left");
    p.gamesLeft = 250000LL * 7500;
    EXPECT_EQ(FormatProgress(p, 2.0, 0.1), "500000 games, 250000 games/s, largest standard error 0.1235, about 2 h 5 min left");
    // No result yet, no estimate of what is left.
    p.largestError = -1;
    p.gamesLeft = -1;
    // A negative value means that the figure is not known yet, and its part of the line is left
    // out altogether rather than printed as -1.
    EXPECT_EQ(FormatProgress(p, 2.0, 0.1), "500000 games, 250000 games/s");
}

// The line uses at most the width minus one, because filling the last column can make a terminal
// wrap, and a carriage return would then no longer reach the start of the line.
TEST(ReportProgressLine, FitsTheTerminalsWidthWithoutEverFillingIt) {
    const ReportProgress p = progressOf(123456789012, 150000000000, 26543210988, 0.00012);
    const std::string full = FormatProgress(p, 1000.0, 0);
    EXPECT_EQ(full, "123456789012 of 150000000000 games, 123456789 games/s, largest standard error 0.0001, "
                    "about 3 min 35 s left");
    EXPECT_EQ(FormatProgress(p, 1000.0, 0, 120), full);
    // The full form has 107 characters. From a width of 100 on it is used and cut if need be, here
    // to 99; at 99 and below the brief form takes over, which has 72 characters and fits 80
    // columns uncut.
    EXPECT_EQ(FormatProgress(p, 1000.0, 0, 100), full.substr(0, 99)) << "the full form, cut";
    const std::string brief = FormatProgress(p, 1000.0, 0, 99);
    EXPECT_EQ(brief, "123456789012/150000000000 games, 123456789/s, se 0.0001, 3 min 35 s left");
    EXPECT_EQ(FormatProgress(p, 1000.0, 0, 80), brief);
    EXPECT_EQ(FormatProgress(p, 1000.0, 0, 40), brief.substr(0, 39));
    // A width of 1 leaves no usable column, so the result is empty.
    EXPECT_EQ(FormatProgress(p, 1000.0, 0, 1), "");

    // Without a width the long form is printed; with one, the short form, cut to the width minus
    // one: ten columns leave the nine characters "3/12 exac".
    EXPECT_EQ(FormatExactProgress(3, 12, 14.2), "3 of 12 exact pairings computed, 14 s so far");
    EXPECT_EQ(FormatExactProgress(3, 12, 14.2, 80), "3/12 exact pairings, 14 s");
    EXPECT_EQ(FormatExactProgress(3, 12, 14.2, 10), "3/12 exac");
}

TEST(ReportProgressLine, ShowsFromOneSecondOnAndErasesItself) {
    std::ostringstream err;
    // The stream, the switch and the width are passed in, so the test needs no terminal. At 30
    // columns the short form of 23 characters fits.
    ProgressLine line(err, true, 0.0, [] { return 30; });
    const ExactProgressFunction exact = line.exactFunction();
    exact(0, 4);
    EXPECT_EQ(err.str(), "") << "nothing within the first second";
    // The line goes by the real clock, so the test has to wait. The wait is just over the one
    // second needed, to keep the time shown at 1 s.
    std::this_thread::sleep_for(std::chrono::milliseconds(1050));
    exact(1, 4);
    // The carriage return starts at the left edge, the escape sequence erases what a longer line
    // before may have left, and the last carriage return puts the cursor back so that other output
    // overwrites the line.
    EXPECT_EQ(err.str(), "\r1/4 exact pairings, 1 s\033[K\r");
    line.finish();
    EXPECT_EQ(err.str(), "\r1/4 exact pairings, 1 s\033[K\r\r\033[K");
    ProgressLine off(err, false, 0.0);
    // A line that is switched off gives empty functions, so a caller can test for them and do
    // without progress reports.
    EXPECT_FALSE(off.function());
    EXPECT_FALSE(off.exactFunction());
}

// The chance of exactly k successes in n tries. The coefficient is built so that it stays whole
// after each division: for n = 10 and k = 3 it goes 8, 8 * 9 / 2 = 36, 36 * 10 / 3 = 120.
double binomial(int n, int k, double p) {
    double c = 1;
    for (int t = 1; t <= k; ++t) c = c * (n - k + t) / t;
    return c * std::pow(p, k) * std::pow(1 - p, n - k);
}

TEST_F(ReportTest, EstimatesMatchExactProbabilities) {
    // a against x: chances 0 + 4 + 0 = 4 for a (x's attack of 50 outweighs
    // a's defence), 10 + 0 + 0 = 10 for x.
    // a's chance scores when (30 - 6)(28 - 10) = 432 >= 1..840; x's when
    // (30 - 0)(28 - 12) = 480 >= 1..840.
    std::string file = parameterFile({{'a', kTeamA}, {'x', kTeamX}});
    const double p1 = 432.0 / 840, p2 = 480.0 / 840;
    double win = 0, draw = 0;
    // The goals of the two teams are independent, so the chance of a score is the product of two
    // binomial ones. The loops cover the 5 * 11 = 55 possible scores; the loss is what remains up
    // to 1.
    for (int g1 = 0; g1 <= 4; ++g1)
        for (int g2 = 0; g2 <= 10; ++g2) {
            double p = binomial(4, g1, p1) * binomial(10, g2, p2);
            if (g1 > g2) win += p;
            if (g1 == g2) draw += p;
        }
    const double loss = 1 - win - draw;
    // A fixed count, and a precision stop; every seed's estimate within four
    // of its printed standard errors (plus the printed rounding), and the
    // printed errors those of the exact probabilities.
    const std::vector<std::vector<std::string>> runs = {{"--games", "200000"},
                                                         {"--games", "3000000", "--precision", "0.08", "--seed", "5"}};
    for (const auto& extra : runs) {
        std::vector<std::string> args = {"--report", "--format", "csv"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(file);
        Run r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        auto table = csvRows(r.out);
        ASSERT_EQ(table.size(), 2u);
        const auto& f = table[1];
        // The games are taken from the row and not from the arguments, because the run with a
        // precision may stop before its limit.
        const double n = std::stod(f[1]);
        // In the order of the CSV columns: shares in percent, then mean goals. Goals are sums of 4
        // or 10 independent chances, so their variance is 4 * p1 * (1 - p1) or 10 * p2 * (1 - p2),
        // divided by n for the mean.
        const double exact[5] = {100 * win, 100 * draw, 100 * loss, 4 * p1, 10 * p2};
        const double exactError[5] = {100 * std::sqrt(win * (1 - win) / n), 100 * std::sqrt(draw * (1 - draw) / n),
                                      100 * std::sqrt(loss * (1 - loss) / n), std::sqrt(4 * p1 * (1 - p1) / n),
                                      std::sqrt(10 * p2 * (1 - p2) / n)};
        for (int k = 0; k < 5; ++k) {
            const double estimate = std::stod(f[2 + k]), error = std::stod(f[7 + k]);
            // Four standard errors are rarely exceeded by chance, and since both seeds are fixed
            // the outcome is the same each time the test runs. The added term allows for printed
            // rounding.
            EXPECT_NEAR(estimate, exact[k], 4 * error + (k < 3 ? 0.005 : 0.00005)) << kCsvHeader[2 + k];
            // The report can calculate its errors only from the estimated figures, so they differ
            // slightly from those of the true probabilities; 3 % allows for that.
            EXPECT_NEAR(error, exactError[k], 0.03 * exactError[k] + 0.00005) << kCsvHeader[7 + k];
        }
    }
}


// ---- Exact rows ------------------------------------------------------------

TEST_F(ReportTest, ExactMethodPrintsTheExactFiguresWithGamesZero) {
    // a against x, as in EstimatesMatchExactProbabilities.
    std::string file = parameterFile({{'a', kTeamA}, {'x', kTeamX}, {'y', kTeamA}});
    // The exact figures are worked out here independently, from two binomial distributions, so
    // agreement does not rest on the program's own computation.
    const double p1 = 432.0 / 840, p2 = 480.0 / 840;
    double win = 0, draw = 0, loss = 0;
    for (int g1 = 0; g1 <= 4; ++g1)
        for (int g2 = 0; g2 <= 10; ++g2) {
            const double p = binomial(4, g1, p1) * binomial(10, g2, p2);
            (g1 > g2 ? win : g1 == g2 ? draw : loss) += p;
        }
    Run text = run({"--report", "--method", "exact", file});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.err, "");
    auto t = rows(text.out);
    ASSERT_EQ(t.size(), 3u) << text.out;
    // The row is compared as text. Zero games mark a figure that was not simulated, and the
    // decimals are those of a simulated row.
    EXPECT_EQ(t[1], (std::vector<std::string>{"a-x", "0", platform::formatFixed(100 * win, 2),
                                              platform::formatFixed(100 * draw, 2),
                                              platform::formatFixed(100 * loss, 2),
                                              platform::formatFixed(4 * p1, 4), platform::formatFixed(10 * p2, 4)}));
    // a against y (the same lineup): even.
    EXPECT_EQ(t[2][1], "0");
    // Two equal lineups must give the same win and loss shares; comparing the printed texts lets
    // no difference in the shown decimals pass.
    EXPECT_EQ(t[2][2], t[2][4]);

    Run csv = run({"--report", "--method", "exact", "--format", "csv", file});
    ASSERT_EQ(csv.status, 0) << csv.err;
    auto c = csvRows(csv.out);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0], kCsvHeader);
    // Exact figures have six decimals in CSV. Standard errors keep their four and are zero, since
    // nothing is sampled. The points are 3 * win + draw with shares from 0 to 1, not percentages.
    // Without extra time the level share equals the draws, and without a shoot-out that share is
    // zero.
    const std::vector<std::string> expected = {"a-x",
                                               "0",
                                               platform::formatFixed(100 * win, 6),
                                               platform::formatFixed(100 * draw, 6),
                                               platform::formatFixed(100 * loss, 6),
                                               platform::formatFixed(4 * p1, 6),
                                               platform::formatFixed(10 * p2, 6),
                                               "0.0000",
                                               "0.0000",
                                               "0.0000",
                                               "0.0000",
                                               "0.0000",
                                               "exact",
                                               platform::formatFixed(3 * win + draw, 6),
                                               platform::formatFixed(3 * loss + draw, 6),
                                               platform::formatFixed(100 * draw, 6),
                                               "0.000000",
                                               "0.0000",
                                               "0.0000",
                                               "0.0000",
                                               "0.0000"};
    EXPECT_EQ(c[1], expected);
    Run json = run({"--report", "--method", "exact", "--format", "json", file});
    ASSERT_EQ(json.status, 0) << json.err;
    const auto j = jsonPairing(json.out, "a-x");
    for (std::size_t field = 0; field < kCsvHeader.size(); ++field)
        EXPECT_EQ(j.at(kCsvHeader[field]), expected[field]) << kCsvHeader[field];

    // Spread over threads, the same bytes.
    for (const char* jobs : {"1", "2", "5"}) {
        Run r = run({"--report", "--method", "exact", "--format", "csv", "--jobs", jobs, file});
        EXPECT_EQ(r.out, csv.out) << "--jobs " << jobs;
    }
    // auto with the default budget: these are cheap, so exact as well.
    EXPECT_EQ(run({"--report", "--method", "auto", file}).out, text.out);
}

// Many chances (a row S of 19 and five of 99 with 99 extra points) and
// hardness 99 in three rows: far over any budget under UN3 with extra time.
const char* kHostile = "1420-10101-1999999999999-101019999990000000099";

// One pairing that is too costly makes --method exact fail as a whole, while auto computes the
// affordable ones and simulates the rest. The hostile lineup plays on both sides, so it meets an
// ordinary one twice and itself once.
TEST_F(ReportTest, ExactOverTheBudgetFailsBeforeComputingAndAutoSimulatesThose) {
    const std::string file =
        writeFile("KELBROSA.INF", line("Version", "Kelbrosanter * 4") + line("Oberfoulstrafen", "N") +
                                      line("Verlaengerung", "J") + line("Elfm-Schiessen", "J") +
                                      line("Team a", kTeamA) + line("Team b", kHostile) + line("Team x", kTeamX) +
                                      line("Team y", kHostile));
    Run exact = run({"--report", "--method", "exact", file});
    EXPECT_EQ(exact.status, 1);
    EXPECT_EQ(exact.out, "");
    EXPECT_EQ(exact.err.find('\n'), exact.err.size() - 1) << "one line: " << exact.err;
    // The message names the pairing with its estimate and the budget in force, and leaves out the
    // affordable a-x, so the user can see what to change.
    EXPECT_NE(exact.err.find("b-y (about "), std::string::npos) << exact.err;
    EXPECT_EQ(exact.err.find("a-x"), std::string::npos) << exact.err;
    EXPECT_NE(exact.err.find("budget of 1 s per pairing"), std::string::npos) << exact.err;
    Run tight = run({"--report", "--method", "exact", "--budget", "0.5", file});
    EXPECT_NE(tight.err.find("budget of 0.5 s per pairing"), std::string::npos) << tight.err;
    EXPECT_NE(exact.err.find("--method auto"), std::string::npos) << exact.err;

    Run mixed = run({"--report", "--method", "auto", "--games", "20000", "--format", "csv", file});
    ASSERT_EQ(mixed.status, 0) << mixed.err;
    auto c = csvRows(mixed.out);
    ASSERT_EQ(c.size(), 5u) << mixed.out;
    // The work meter decides: a against the hostile lineup and the reverse
    // complete in milliseconds; only the hostile pair is simulated.
    for (std::size_t row = 1; row < c.size(); ++row) {
        // Each row shows in its method and its games how it was obtained: the simulated one has
        // the 20000 games asked for, the exact ones 0 games and no standard error.
        const bool simulated = c[row][0] == "b-y";
        EXPECT_EQ(c[row][12], simulated ? "sim" : "exact") << c[row][0];
        EXPECT_EQ(c[row][1], simulated ? "20000" : "0") << c[row][0];
        if (!simulated) {
            EXPECT_EQ(std::stod(c[row][7]), 0) << c[row][0];
        }
    }
    // A budget too small for any of them: all simulated, as with sim.
    Run none = run({"--report", "--method", "auto", "--budget", "0.000001", "--games", "20000", file});
    ASSERT_EQ(none.status, 0) << none.err;
    // Byte for byte the same as a plain simulation: a pairing's random numbers must not depend on
    // whether an exact computation was tried first or refused.
    EXPECT_EQ(none.out, run({"--report", "--games", "20000", file}).out);
}

}  // namespace
}  // namespace kb
