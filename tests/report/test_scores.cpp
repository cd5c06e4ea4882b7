// The report's expected points, level and shoot-out shares, and the scores
// file: options, what the figures add up to, and the same bytes for any
// number of threads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "files/keywordfile.h"
#include "report/options.h"
#include "report/report.h"
#include "report/report_support.h"
#include "report/simrun.h"
#include "sim/sim.h"
#include "report/run_report.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

using report_testing::kHardTeamA;
using report_testing::kTeamA;
using report_testing::kTeamX;
using report_testing::line;
using report_testing::split;

// A CSV text as rows of fields by name (the header's), the header left out.
std::vector<std::map<std::string, std::string>> csvRecords(const std::string& text) {
    const std::vector<std::string> lines = split(text, '\n');
    std::vector<std::map<std::string, std::string>> records;
    // Without a header line there are no names to file the fields under.
    if (lines.empty()) return records;
    const std::vector<std::string> names = split(lines[0], ',');
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const std::vector<std::string> fields = split(lines[k], ',');
        std::map<std::string, std::string> r;
        // Fields go to names by position. A row that is too short lacks its last names, so at()
        // throws on them later instead of giving an empty value; surplus fields are dropped.
        for (std::size_t f = 0; f < names.size() && f < fields.size(); ++f) r[names[f]] = fields[f];
        records.push_back(r);
    }
    return records;
}

// A missing column or a text that does not start with a number throws, which ends the test as
// failed. Percent columns come back as percent, not as shares.
double number(const std::map<std::string, std::string>& r, const char* name) { return std::stod(r.at(name)); }

// Each test writes a parameter file, runs a report in this process and compares two views of the
// same games: the rows of the CSV report, read by csvRecords, and the scores file, summed up by
// sumScores.
class ReportScores : public ::testing::Test {
protected:
    void SetUp() override {
        InitKeywordFiles();
        // Process id and test name together keep tests apart that run at the same time in several
        // processes.
        dir = fs::temp_directory_path() /
              ("kb-scores-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        setSimulationDefaults(simParameters, disciplineMatrix);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // A parameter file with lineups a, b (hard) and x, y; extra time and
    // shoot-out as given.
    std::string parameterFile(bool extraTime, bool shootout) {
        const std::string s = line("Version", "Kelbrosanter * 4") + line("Verlaengerung", extraTime ? "J" : "N") +
                              line("Elfm-Schiessen", shootout ? "J" : "N") + line("Team a", kTeamA) +
                              line("Team b", kHardTeamA) + line("Team x", kTeamX) + line("Team y", kTeamA);
        const fs::path p = dir / "KELBROSA.INF";
        // The name is the same for every call, so a second call in a test replaces the first file.
        // A report on the earlier rules must have run by then.
        std::ofstream(p, std::ios::binary) << s;
        return p.string();
    }

    struct Run {
        int status;
        std::string out, err, scores;
    };

    // Callers leave out --report, which is put in front here. The scores file is only read back,
    // not asked for: its path must also be among the arguments after --scores. Without one, or if
    // it cannot be opened, the scores stay empty.
    Run run(std::vector<std::string> args, const std::string& scoresFile = "") {
        setSimulationDefaults(simParameters, disciplineMatrix);
        args.insert(args.begin(), "--report");
        const CommandLine cmd = ParseCommandLine(args);
        // EXPECT and not ASSERT, since ASSERT returns without a value and does not compile in a
        // function that must return one.
        EXPECT_EQ(cmd.mode, CommandMode::Report) << cmd.error;
        std::ostringstream out, err;
        const int status = RunReportPrinting(cmd, out, err);
        std::string scores;
        if (!scoresFile.empty()) {
            // Read in binary once the report has returned, so that comparisons are of the very
            // bytes written.
            std::ifstream in(scoresFile, std::ios::binary);
            scores.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return {status, out.str(), err.str(), scores};
    }

    fs::path dir;
};

TEST(ReportScoresOptions, PointsAndScoresTakenAndRefused) {
    const CommandLine defaults = ParseCommandLine({"--report"});
    EXPECT_EQ(defaults.points.win, 3);
    EXPECT_EQ(defaults.points.draw, 1);
    EXPECT_EQ(defaults.points.loss, 0);
    EXPECT_EQ(defaults.scoresFile, "");
    EXPECT_EQ(defaults.scoresMin, 1e-9);
    // Options are taken with the value as the next argument or after an equals sign, and points
    // may be fractions or negative.
    const CommandLine given =
        ParseCommandLine({"--report", "--points", "2,0.5,-1", "--scores=s.csv", "--scores-min", "1e-4"});
    ASSERT_EQ(given.mode, CommandMode::Report) << given.error;
    EXPECT_EQ(given.points.win, 2);
    EXPECT_EQ(given.points.draw, 0.5);
    EXPECT_EQ(given.points.loss, -1);
    EXPECT_EQ(given.scoresFile, "s.csv");
    EXPECT_EQ(given.scoresMin, 1e-4);
    // Zero is a value of its own here, the lower end of the range, and not a sign that the option
    // is missing.
    EXPECT_EQ(ParseCommandLine({"--report", "--scores-min", "0"}).scoresMin, 0.0);

    // Each message is a piece that must occur somewhere in the error, so most rows give just its
    // beginning. The points cases are too few, too many, empty, not a number, infinite, followed
    // by a space, and missing altogether.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } bad[] = {
        {{"--report", "--points", "3,1"}, "--points: not three numbers W,D,L (points of a win, a draw and a defeat): '3,1'"},
        {{"--report", "--points", "3,1,0,0"}, "--points: not three numbers"},
        {{"--report", "--points", "3,,0"}, "--points: not three numbers"},
        {{"--report", "--points=a,b,c"}, "--points: not three numbers"},
        {{"--report", "--points", "inf,1,0"}, "--points: not three numbers"},
        {{"--report", "--points", "3,1,0 "}, "--points: not three numbers"},
        {{"--report", "--points"}, "--points needs three numbers W,D,L"},
        {{"--report", "--scores"}, "--scores needs a file name"},
        {{"--report", "--scores="}, "--scores needs a file name"},
        {{"--report", "--scores", "-"}, "--scores: '-' is not taken: standard output carries the report"},
        {{"--report", "--scores=-"}, "standard output carries the report"},
        {{"--report", "--scores-min", "1.5"}, "--scores-min: not a probability from 0 to 1: '1.5'"},
        {{"--report", "--scores-min", "-1e-3"}, "--scores-min: not a probability"},
        {{"--report", "--scores-min", "nan"}, "--scores-min: not a probability"},
        {{"--report", "--scores-min", "1e-9x"}, "--scores-min: not a probability"},
        {{"--scores", "s.csv"}, "--scores goes with --report"},
        {{"--points", "3,1,0"}, "--points goes with --report"},
    };
    for (const auto& [args, message] : bad) {
        const CommandLine r = ParseCommandLine(args);
        EXPECT_EQ(r.mode, CommandMode::Error) << args.back();
        EXPECT_NE(r.error.find(message), std::string::npos) << r.error;
    }
}

// The expected points follow from the shares of the row under the points
// rule, their standard error from the spread of one game's points; level
// and shoot-out shares from the rules.
TEST_F(ReportScores, PointsLevelAndShootoutOfTheRows) {
    // All four combinations, because what the level column must equal depends on both rules.
    const struct {
        bool extraTime, shootout;
    } rules[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto& rule : rules) {
        const std::string file = parameterFile(rule.extraTime, rule.shootout);
        // A defeat costs a point here, so a report that kept to the default 3, 1, 0 or took a
        // defeat as nothing would fail.
        const Run r = run({"--games", "100000", "--format", "csv", "--points", "2,1,-1", file});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto rows = csvRecords(r.out);
        // Two lineups of team 1 against two of team 2.
        ASSERT_EQ(rows.size(), 4u) << r.out;
        for (const auto& row : rows) {
            const std::string at = row.at("pairing") + (rule.extraTime ? " extra time" : "") +
                                   (rule.shootout ? " shoot-out" : "");
            const double n = number(row, "games");
            // The columns are percentages; the formulas below need shares from 0 to 1.
            const double w = number(row, "win") / 100, d = number(row, "draw") / 100, l = number(row, "loss") / 100;
            EXPECT_NEAR(number(row, "points1"), 2 * w + d - l, 2e-4) << at;
            EXPECT_NEAR(number(row, "points2"), 2 * l + d - w, 2e-4) << at;
            // The variance of one game's points is the mean of the squares less the square of the
            // mean; 2, 1 and -1 have the squares 4, 1 and 1. With shares 0.5, 0.25 and 0.25 the
            // mean is 1 and the spread 2.5 - 1 = 1.5, which over 100000 games gives a standard
            // error of about 0.0039.
            const double mean = 2 * w + d - l, spread = 4 * w + d + l - mean * mean;
            EXPECT_NEAR(number(row, "se_points1"), std::sqrt(spread / n), 2e-4) << at;
            const double level = number(row, "level"), shootout = number(row, "shootout");
            // The standard error of a share, in percent: a level share of 25 over 100000 games
            // gives 100 * sqrt(0.25 * 0.75 / 100000), about 0.137.
            EXPECT_NEAR(number(row, "se_level"), 100 * std::sqrt(level / 100 * (1 - level / 100) / n), 2e-4) << at;
            if (!rule.shootout) {
                EXPECT_EQ(shootout, 0.0) << at;
            }
            if (!rule.extraTime) {
                // Without extra time a game level after regular time goes straight to the
                // shoot-out or stays a draw. Both columns count the same games, so even their
                // texts must agree.
                EXPECT_EQ(row.at("level"), row.at(rule.shootout ? "shootout" : "draw")) << at;
            } else {
                // Extra time decides some of the level games, so fewer are level at its end. The
                // margin is one percentage point.
                EXPECT_GT(level, (rule.shootout ? shootout : number(row, "draw")) + 1) << at;
            }
            // Keeps the comparisons above from passing on columns that are nearly zero.
            EXPECT_GT(level, 1.0) << at;
        }
    }
}

// Per pairing and phase, what the rows of the scores file add up to.
struct ScoreSums {
    // Everything is weighted by probability: if total is 1, goals1 and goals2 are averages per
    // game, and won, level and lost are shares from 0 to 1 seen from team 1.
    double total = 0, goals1 = 0, goals2 = 0, won = 0, level = 0, lost = 0;
    int rows = 0;
};

std::map<std::string, ScoreSums> sumScores(const std::string& scores) {
    std::map<std::string, ScoreSums> sums;
    for (const auto& r : csvRecords(scores)) {
        // The key is pairing, phase and method with a space between, as the tests look it up. A
        // pairing with rows of two methods in one phase would make an extra key and so change the
        // size the tests check.
        ScoreSums& s = sums[r.at("pairing") + " " + r.at("phase") + " " + r.at("method")];
        const double p = number(r, "probability");
        const int g1 = std::stoi(r.at("goals1")), g2 = std::stoi(r.at("goals2"));
        s.total += p;
        // A score of 2:1 with probability 0.1 adds 0.2 to goals1, 0.1 to goals2 and 0.1 to won.
        s.goals1 += g1 * p;
        s.goals2 += g2 * p;
        (g1 > g2 ? s.won : g1 == g2 ? s.level : s.lost) += p;
        ++s.rows;
    }
    return sums;
}

// The simulated scores agree with the report's rows: the regular scores
// give the goal averages and the level share, the final ones (with extra
// time) the outcome; without extra time there are no final rows.
TEST_F(ReportScores, SimulatedScoresAgreeWithTheRows) {
    for (bool extraTime : {false, true}) {
        // No shoot-out, so games level at the end remain draws and can be compared with the draw
        // column.
        const std::string file = parameterFile(extraTime, false);
        const std::string scores = (dir / "scores.csv").string();
        // A least probability of 0 keeps the rarest scores in; leaving them out would pull the
        // totals below 1.
        const Run r = run({"--games", "100000", "--format", "csv", "--scores", scores, "--scores-min", "0", file},
                          scores);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.scores.substr(0, r.scores.find('\n')), "pairing,phase,goals1,goals2,probability,method");
        const std::map<std::string, ScoreSums> sums = sumScores(r.scores);
        // One key per pairing and phase: four pairings, twice that with final scores.
        EXPECT_EQ(sums.size(), extraTime ? 8u : 4u);
        for (const auto& row : csvRecords(r.out)) {
            const std::string name = row.at("pairing");
            // Checked first because at() would throw on a missing key, without the pairing's name
            // in the message.
            ASSERT_TRUE(sums.count(name + " regular sim")) << name;
            const ScoreSums& regular = sums.at(name + " regular sim");
            EXPECT_NEAR(regular.total, 1.0, 1e-7) << name;
            EXPECT_NEAR(regular.goals1, number(row, "goals1"), 1e-4) << name;
            EXPECT_NEAR(regular.goals2, number(row, "goals2"), 1e-4) << name;
            EXPECT_NEAR(100 * regular.level, number(row, "level"), 0.006) << name;
            // Without extra time the regular score is already the outcome.
            const ScoreSums& outcome = extraTime ? sums.at(name + " final sim") : regular;
            EXPECT_NEAR(outcome.total, 1.0, 1e-7) << name;
            EXPECT_NEAR(100 * outcome.won, number(row, "win"), 0.006) << name;
            EXPECT_NEAR(100 * outcome.level, number(row, "draw"), 0.006) << name;
            EXPECT_NEAR(100 * outcome.lost, number(row, "loss"), 0.006) << name;
        }
    }
}

// The same bytes for any number of threads, with a precision too; the
// least probability leaves out the rare scores; every probability has at
// most nine significant digits.
TEST_F(ReportScores, SameScoresFileForAnyNumberOfThreads) {
    const std::string file = parameterFile(true, true);
    // Three whole chunks and a last one of 11 games, so the sums also have to be right with a
    // short chunk.
    const std::string games = std::to_string(3 * kReportChunkGames + 11);
    // The second set can stop before all games are played, and the stopping point must not depend
    // on the number of threads either.
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{}, std::vector<std::string>{"--precision", "0.2", "--seed", "5"}}) {
        std::string reference;
        for (const char* jobs : {"1", "7"}) {
            // A file for each number of jobs: if the second run wrote nothing, the first run's
            // file could not stand in for it.
            const std::string scores = (dir / (std::string("scores-") + jobs + ".csv")).string();
            std::vector<std::string> args = {"--games", games, "--jobs", jobs, "--scores", scores};
            args.insert(args.end(), extra.begin(), extra.end());
            args.push_back(file);
            const Run r = run(args, scores);
            ASSERT_EQ(r.status, 0) << r.err;
            // The first number of jobs sets the reference, the next is held against it.
            if (reference.empty())
                reference = r.scores;
            else
                EXPECT_EQ(r.scores, reference) << "--jobs " << jobs;
        }
        // Two empty or nearly empty files would also be equal, so a fair number of lines is asked
        // for.
        EXPECT_GT(std::count(reference.begin(), reference.end(), '\n'), 100);
    }
    const std::string scores = (dir / "rare.csv").string();
    // Both runs write the same file. That works because run() has read the first content before
    // the second report replaces it.
    const Run all = run({"--games", "20000", "--scores", scores, "--scores-min", "0", file}, scores);
    const Run common = run({"--games", "20000", "--scores", scores, "--scores-min", "0.01", file}, scores);
    ASSERT_EQ(common.status, 0) << common.err;
    // The least probability filters the scores file alone and must leave the report as it was.
    EXPECT_EQ(common.out, all.out);
    std::size_t kept = 0;
    for (const auto& r : csvRecords(all.scores)) {
        char nine[32];
        // Printing the parsed value with nine significant digits must give the same text again; a
        // field with more digits would come out shorter.
        std::snprintf(nine, sizeof nine, "%.9g", number(r, "probability"));
        EXPECT_EQ(r.at("probability"), nine);
        // The limit itself counts as kept: 0.01 stays in, 0.0099 does not.
        kept += number(r, "probability") >= 0.01 ? 1 : 0;
    }
    EXPECT_EQ(csvRecords(common.scores).size(), kept);
    // Some scores must really have been left out, or the count above would prove nothing.
    EXPECT_LT(kept, csvRecords(all.scores).size());
}

TEST_F(ReportScores, AScoresFileThatCannotBeWrittenIsOneLine) {
    const std::string file = parameterFile(false, false);
    // The directory in between is never created, so opening the file fails.
    const std::string scores = (dir / "missing" / "scores.csv").string();
    const Run r = run({"--games", "1000", "--scores", scores, file});
    EXPECT_EQ(r.status, 1);
    // No report is printed when its scores cannot be written, so a caller does not get half a
    // result along with the error status.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "kelbrosanter: cannot write the score file '" + scores + "': No such file or directory\n");
}

// The exact rows of the scores file: each phase sums to 1, and the level
// share and the outcome of the rows follow from them.
TEST_F(ReportScores, ExactScoresAgreeWithTheExactRows) {
    for (bool extraTime : {false, true}) {
        // The shoot-out is on in both rounds, so that its column holds the share of games level at
        // the end.
        const std::string file = parameterFile(extraTime, true);
        const std::string scores = (dir / "exact.csv").string();
        const Run r = run({"--method", "exact", "--format", "csv", "--scores", scores, "--scores-min", "0", file},
                          scores);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::map<std::string, ScoreSums> sums = sumScores(r.scores);
        EXPECT_EQ(sums.size(), extraTime ? 8u : 4u);
        for (const auto& row : csvRecords(r.out)) {
            const std::string name = row.at("pairing");
            ASSERT_EQ(row.at("method"), "exact");
            const ScoreSums& regular = sums.at(name + " regular exact");
            EXPECT_NEAR(regular.total, 1.0, 1e-7) << name;
            EXPECT_NEAR(regular.goals1, number(row, "goals1"), 1e-6) << name;
            EXPECT_NEAR(100 * regular.level, number(row, "level"), 1e-5) << name;
            // The final rows are the scores before any shoot-out, so their level share is the
            // share that goes to one. Without extra time the regular rows already show it.
            const ScoreSums& end = extraTime ? sums.at(name + " final exact") : regular;
            EXPECT_NEAR(100 * end.level, number(row, "shootout"), 1e-5) << name;
        }
    }
}

}  // namespace
}  // namespace kb
