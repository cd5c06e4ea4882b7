// The optimiser on the command line: its options and their errors, the
// output (rank 0 the given lineup, the same bytes for any number of
// threads but for the seconds), the figures against the report's exact
// ones, simulation under auto, the run's errors, and --into.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "files/keywordfile.h"
#include "files/paramfile.h"
#include "optimise/run.h"
#include "report/load.h"
#include "report/options.h"
#include "report/report.h"
#include "report/report_support.h"
#include "sim/sim.h"
#include "report/run_report.h"

namespace kb {
namespace {

namespace fs = std::filesystem;
using report_testing::line;

// Lineups a, b and x..z of the example file: under OBF without extra time
// each pairing computes in about a millisecond.
const char* const kA = "1406070706-1090908-1111010-100010201010000020002";
const char* const kB = "12-108080707-1090808-1121110-100000302010000000200";
const char* const kX = "1306080808-1090909-1121110-100000202010000000002";
const char* const kY = "12-109090909-1080808-11211-100000301000000010000";

// A narrow vms space of a: 106 lineups.
const std::vector<std::string> kVms = {"--vary", "vms", "--range", "V=20-30,M=20-30,S=25-40"};
// A wider one, 786 lineups, against x and y: one evaluation is estimated
// at 3 to 5 ms, so that a search budget of 1.5 s is too small for all of
// them and ample for the branch and bound's 236 (it completes from about
// 1 s of budget on).
const std::vector<std::string> kWide = {"--vary", "vms", "--range", "V=10-40,M=10-40,S=15-50", "--against", "x,y"};
const std::vector<std::string> kBounded = {"--search-budget", "0.02"};

// Fields of a CSV row counted from its end: the search's figures.
const std::string& fromEnd(const std::vector<std::string>& row, std::size_t k) { return row.at(row.size() - k); }

// Fixture for the tests that run the whole command: it writes a parameter file into the scratch
// directory the base class provides as dir, and runs the report on it with the optimiser's words.
class OptimiseRun : public report_testing::ScratchDirTest {
protected:
    OptimiseRun() : ScratchDirTest("kb-optimise-") {}

    // Every call writes the same file name, so a second call in one test replaces the first
    // content. Binary mode keeps the bytes as given, line ends included, which the --into test
    // compares one by one.
    std::string file(const std::string& content) {
        const fs::path p = dir / "KELBROSA.INF";
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    // Only lineups a, b, x and y get a line. ErrorsOfTheRun relies on c and z being left out, and
    // a run for a without --against meets exactly two opponents, x and y.
    std::string usualFile() {
        return file(line("Version", "Kelbrosanter * 4") + line("Oberfoulstrafen", "J") + line("Team a", kA) +
                    line("Team b", kB) + line("Team x", kX) + line("Team y", kY));
    }

    using Run = report_testing::ReportRun;
    // The words are taken by value, so the caller's list stays as it was and can serve for several
    // runs. --report goes in front and the path comes last, after whatever options the test gave.
    Run run(std::vector<std::string> args, const std::string& path) {
        args.insert(args.begin(), "--report");
        args.push_back(path);
        return report_testing::RunReportWords(args);
    }
};

// Neighbouring separators give empty pieces, but one separator at the very end gives none:
// "a\nb\n" is two lines, not three. An empty string still yields one empty piece, so front() and
// back() are valid on the result.
std::vector<std::string> split(const std::string& s, char by) {
    std::vector<std::string> out(1);
    for (char ch : s) {
        if (ch == by)
            out.emplace_back();
        else
            out.back() += ch;
    }
    if (!s.empty() && s.back() == by) out.pop_back();
    return out;
}

// The fields of a CSV line, an empty last one included.
std::vector<std::string> fields(const std::string& l) {
    // The added comma is the one split drops, so a real empty last field survives: "1," becomes
    // "1,," and gives "1" and "". Without it a row with an empty warning would be one field short
    // and fromEnd would read the wrong columns. Quotes have no meaning here, so a field must not
    // hold a comma.
    std::vector<std::string> f = split(l + ",", ',');
    return f;
}

// The CSV's lines, each split at its commas.
std::vector<std::vector<std::string>> csv(const std::string& out) {
    // Empty output gives one row with one empty field, not zero rows, so the tests check the
    // status or the number of rows before they rely on a column.
    std::vector<std::vector<std::string>> rows;
    for (const std::string& l : split(out, '\n')) rows.push_back(fields(l));
    return rows;
}

// The words of b come after those of a. Some tests use this to override an option already in a, as
// with a second --format.
std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(OptimiseCommandLine, TakesTheOptimisersOptions) {
    const CommandLine c = ParseCommandLine({"--report", "--optimise", "y", "--against", "b,a", "--objective",
                                            "minpoints", "--vary=players", "--bench", "9,0,99", "--range",
                                            "T=0-20,S=30-50", "--balanced", "--top", "3", "--into", "c",
                                            "--search-budget", "2.5", "--points", "2,1,-1", "--method", "auto"});
    ASSERT_EQ(c.mode, CommandMode::Report) << c.error;
    const OptimiseOptions& o = c.optimise;
    // Lineups are numbered from 1 across both teams: a to e are 1 to 5 and x to z are 6 to 8, so y
    // is 7.
    EXPECT_EQ(o.lineup, 7);
    // The opponents keep the order in which they were typed and are not sorted.
    EXPECT_EQ(o.against, (std::vector<int>{2, 1}));
    EXPECT_EQ(o.objective, ObjectiveKind::MinPoints);
    EXPECT_EQ(o.vary, VaryMode::Players);
    EXPECT_EQ(o.bench, (std::vector<int>{9, 0, 99}));
    // The five places are T, A, V, M and S in that order. A row that --range does not name keeps
    // the full bounds 0 to 99, as A, V and M do here.
    EXPECT_EQ(o.low, (RowPoint{0, 0, 0, 0, 30}));
    EXPECT_EQ(o.high, (RowPoint{20, 99, 99, 99, 50}));
    EXPECT_TRUE(o.balanced);
    EXPECT_EQ(o.top, 3);
    EXPECT_EQ(o.into, 3);
    EXPECT_EQ(o.searchBudget, 2.5);
    EXPECT_EQ(o.points.win, 2);
    EXPECT_EQ(o.points.loss, -1);
    EXPECT_EQ(c.method, ReportMethod::Auto);

    const CommandLine d = ParseCommandLine({"--report", "--optimise", "a", "--vary", "rows", "--total", "150"});
    ASSERT_EQ(d.mode, CommandMode::Report) << d.error;
    EXPECT_EQ(d.optimise.total, 150);
    EXPECT_EQ(d.optimise.vary, VaryMode::Rows);
    EXPECT_EQ(ParseCommandLine({"--report", "--optimise", "a"}).optimise.vary, VaryMode::Players) << "the default";
    EXPECT_EQ(d.optimise.objective, ObjectiveKind::Points);
    EXPECT_EQ(d.optimise.top, 1);
    EXPECT_EQ(d.optimise.searchBudget, 60);
    // This flag tells a method that was typed from the default one; the words of d hold no
    // --method.
    EXPECT_FALSE(d.optimise.methodGiven);
    // Since lineups count from 1, 0 is free to mean that no optimisation was asked for.
    EXPECT_EQ(ParseCommandLine({"--report"}).optimise.lineup, 0) << "a report, no optimisation";

    const CommandLine h = ParseCommandLine({"--report", "--optimise", "a", "--vary", "hardness,players", "--squad",
                                            "squad.txt", "--range", "H=1-3,V=10-30", "--hardness-total", "6"});
    ASSERT_EQ(h.mode, CommandMode::Report) << h.error;
    // "hardness,players" is accepted in this order as well as in the one the error text shows. It
    // sets the mode to Players with varyHardness beside it, while hardness alone, below, is a mode
    // of its own.
    EXPECT_EQ(h.optimise.vary, VaryMode::Players);
    EXPECT_TRUE(h.optimise.varyHardness);
    EXPECT_EQ(h.optimise.squadFile, "squad.txt");
    // H shares the --range syntax but has fields of its own outside the row bounds; V=10-30 from
    // the same word lands in place 2 of low.
    EXPECT_EQ(h.optimise.hardnessLow, 1);
    EXPECT_EQ(h.optimise.hardnessHigh, 3);
    EXPECT_EQ(h.optimise.low[2], 10);
    EXPECT_EQ(h.optimise.hardnessTotal, 6);
    EXPECT_EQ(ParseCommandLine({"--report", "--optimise", "a", "--vary", "hardness"}).optimise.vary, VaryMode::Hardness);
}

// Each case compares the whole message, so a changed wording must be changed here too. Some cases
// also fix which of two errors is reported: --total 496 is given without --vary rows or vms, yet
// the complaint is about the value and not the combination.
TEST(OptimiseCommandLine, RejectsBadValuesAndCombinations) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {{"--report", "--optimise", "q"}, "--optimise: not a lineup (a..e, x..z): 'q'"},
        {{"--report", "--optimise", "ab"}, "--optimise: not a lineup (a..e, x..z): 'ab'"},
        {{"--report", "--optimise"}, "option --optimise needs a lineup (a..e, x..z)"},
        // An option given where it does not apply is named alone.
        {{"--optimise", "a"}, "--optimise goes with --report"},
        {{"--optimise", "a", "--top", "2"}, "--optimise goes with --report"},
        {{"--top", "3"}, "--top goes with --report"},
        {{"--report", "--balanced"}, "--balanced goes with --optimise"},
        {{"--report", "--points", "3,1,0", "--games", "10", "--into", "b"}, "--into goes with --optimise"},
        {{"--report", "--optimise", "a", "--scores", "s.csv"}, "--scores does not go with --optimise"},
        {{"--report", "--optimise", "a", "--points", "3,1,0", "--scores-min", "0.1"},
         "--scores-min does not go with --optimise"},
        {{"--report", "--precision", "1", "--optimise", "a"}, "--precision does not go with --optimise"},
        {{"--report", "--optimise", "a", "--against", "x,b"}, "--against: lineup 'b' is not of the other team"},
        {{"--report", "--optimise", "x", "--against", "a,y"}, "--against: lineup 'y' is not of the other team"},
        {{"--report", "--optimise", "a", "--against", "x,x"},
         "--against: not a list of lineups, as x,y,z: 'x,x'"},
        {{"--report", "--optimise", "a", "--against", "x,"}, "--against: not a list of lineups, as x,y,z: 'x,'"},
        {{"--report", "--optimise", "a", "--objective", "goals"},
         "--objective: unknown objective 'goals' (points, minpoints or win)"},
        {{"--report", "--optimise", "a", "--vary", "all"},
         "--vary: unknown way to vary 'all' (players, hardness, players,hardness, rows or vms)"},
        {{"--report", "--optimise", "a", "--vary", "rows,hardness"},
         "--vary: unknown way to vary 'rows,hardness' (players, hardness, players,hardness, rows or vms)"},
        {{"--report", "--optimise", "a", "--vary", "rows", "--squad", "f"}, "--squad goes with --vary players"},
        {{"--report", "--optimise", "a", "--hardness-total", "3"},
         "--hardness-total and --range H= go with --vary hardness or players,hardness"},
        {{"--report", "--optimise", "a", "--range", "H=0-2"},
         "--hardness-total and --range H= go with --vary hardness or players,hardness"},
        {{"--report", "--optimise", "a", "--total", "496"},
         "--total: too large: '496' (at most 495 (five rows of at most 99))"},
        {{"--report", "--optimise", "a", "--vary", "vms", "--bench", "9"}, "--bench goes with --vary players"},
        {{"--report", "--optimise", "a", "--vary", "players", "--bench", "9,100"},
         "--bench: not a list of player values 0..99, as 9,7: '9,100'"},
        {{"--report", "--optimise", "a", "--vary", "players", "--total", "100"}, "--total goes with --vary rows or vms"},
        {{"--report", "--optimise", "a", "--top", "0"}, "--top: not a positive whole number: '0' (expected digits or a whole value such as 1e6)"},
        {{"--report", "--optimise", "a", "--into", "f"}, "--into: not a lineup (a..e, x..z): 'f'"},
        {{"--report", "--optimise", "a", "--into", "a", "-"},
         "--into writes into the parameter file, and '-' (standard input) is none: name the file"},
        {{"--report", "--optimise", "a", "--search-budget", "0"},
         "--search-budget: not a positive number of seconds: '0' (expected a number above 0 such as 0.05, .5 or "
         "5e-2)"},
        {{"--report", "--optimise", "a", "--points", "3,1"},
         "--points: not three numbers W,D,L (points of a win, a draw and a defeat): '3,1'"},
        {{"--report", "--optimise", "a", "--points", "3,1,x"},
         "--points: not three numbers W,D,L (points of a win, a draw and a defeat): '3,1,x'"},
        {{"--report", "--optimise", "a", "--method", "sim"},
         "--optimise computes the pairings exactly: --method exact (default) or auto"},
    };
    for (const Case& c : cases) {
        const CommandLine cmd = ParseCommandLine(c.args);
        EXPECT_EQ(cmd.mode, CommandMode::Error) << c.args.back();
        EXPECT_EQ(cmd.error, c.error);
    }
    // In turn: bounds reversed, an unknown row, a row named twice, a bound above 99, no upper
    // bound, a negative bound, a trailing comma and a missing row name. All of them must give the
    // one message, quoting the complete word and not just the faulty part.
    const char* const badRanges[] = {"T=5-2", "Q=1-2", "T=1-2,T=3-4", "T=1-100", "T=1", "T=-1-2", "S=1-2,", "=1-2"};
    for (const char* r : badRanges)
        EXPECT_EQ(ParseCommandLine({"--report", "--optimise", "a", "--range", r}).error,
                  std::string("--range: not row bounds ROW=LO-HI with ROW one of T, A, V, M, S (or H for each row's "
                              "hardness) and 0 <= LO <= HI <= 99: '") + r + "'");
}

TEST_F(OptimiseRun, RankZeroIsTheGivenLineupAndTheRestAreTheBestInOrder) {
    const std::string path = usualFile();
    const Run r = run(with({"--optimise", "a", "--top", "3", "--format", "csv"}, kVms), path);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = csv(r.out);
    // The header, the given lineup and the three best make five rows.
    ASSERT_EQ(rows.size(), 5u);
    const std::vector<std::string> header = {"rank", "lineup", "T", "A", "V", "M", "S", "players", "objective",
                                             "points_x", "win_x", "draw_x", "loss_x", "points_y", "win_y", "draw_y",
                                             "loss_y", "evaluations", "feasible", "seconds", "certified", "gap",
                                             "touched", "search", "stopped", "warning"};
    EXPECT_EQ(rows[0], header);
    EXPECT_EQ(rows[1][0], "0");
    EXPECT_EQ(rows[1][7], kA) << "the given lineup as the file has it";
    // Columns 2 to 6 hold the row values T, A, V, M and S. All of a's lie within the ranges of
    // kVms, for instance V 24 in 20-30, and a later check builds on that.
    EXPECT_EQ(std::vector<std::string>(rows[1].begin() + 2, rows[1].begin() + 7),
              (std::vector<std::string>{"14", "7", "24", "27", "34"}));
    for (std::size_t i = 1; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), header.size());
        EXPECT_EQ(rows[i][1], "a");
        // Nine decimals and one digit before the point make 11 characters, so this holds for
        // averages below 10 points.
        EXPECT_EQ(rows[i][9].size(), std::string("0.614858160").size()) << "points with 9 decimals";
        EXPECT_EQ(split(rows[i][10], '.').at(1).size(), 6u) << "percentages with 6";
        // points = (3 win + draw) / 100, the objective their average.
        const double px = std::stod(rows[i][9]), py = std::stod(rows[i][13]);
        // The tolerance covers the printed rounding. Each percentage is off by up to 5e-7, which
        // makes (3 + 1) * 5e-7 / 100 = 2e-8, and the points add 5e-10. A much smaller tolerance
        // would fail on correct output.
        EXPECT_NEAR(px, (3 * std::stod(rows[i][10]) + std::stod(rows[i][11])) / 100, 5e-8);
        // Two points rounded at 5e-10 average to an error of at most 5e-10, and the objective's
        // own rounding adds as much again: 1e-9, within the 2e-9 allowed.
        EXPECT_NEAR(std::stod(rows[i][8]), (px + py) / 2, 2e-9);
    }
    // The order is checked from row 2 on, because row 1 is the given lineup, which stands first
    // whatever its objective.
    for (std::size_t i = 2; i + 1 < rows.size(); ++i) EXPECT_GE(std::stod(rows[i][8]), std::stod(rows[i + 1][8]));
    // The given lineup is itself in the space searched, so the best one found can't be worse than
    // it.
    EXPECT_GE(std::stod(rows[2][8]), std::stod(rows[1][8]));
    // Each opponent adds four columns in the middle of a row, so these figures are counted from
    // the end: 9 is evaluations, 8 feasible, 6 certified, 5 gap, 3 search, 2 stopped and 1
    // warning. A new column after them would shift all these numbers.
    EXPECT_EQ(fromEnd(rows[1], 9), "106") << "exhaustive: every lineup once";
    EXPECT_EQ(fromEnd(rows[1], 8), "106");
    EXPECT_EQ(fromEnd(rows[1], 6), "true");
    EXPECT_EQ(fromEnd(rows[1], 5), "0.000000000");
    EXPECT_EQ(fromEnd(rows[1], 3), "exhaustive");
    EXPECT_EQ(fromEnd(rows[1], 2), "");
}

// The output without its seconds (CSV column, JSON field, text figure)
// and the JSON header's jobs.
std::string withoutSeconds(const std::string& out) {
    // Works line by line on any of the three formats. Lines are emptied or shortened but not
    // removed, so two outputs still line up.
    std::string s;
    for (const std::string& l : split(out, '\n')) {
        std::string x = l;
        // Removes from the word up to the next comma, and to the end of the line if there is none,
        // since erase cuts an overlong count short.
        if (const auto at = x.find("seconds "); at != std::string::npos) x.erase(at, x.find(',', at) - at);
        if (const auto at = x.find("\"seconds\": "); at != std::string::npos) x.erase(at);
        if (x.find("  \"jobs\": ") == 0) x.clear();  // the JSON header's threads
        s += x + "\n";
    }
    // CSV is recognised by its header, which must begin with "rank,". The column is then looked up
    // by name, so that it may move, but the header must have it: the erase below needs a valid
    // position.
    if (s.find("rank,") == 0) {  // CSV: the seconds column
        std::string t;
        const std::vector<std::string> header = fields(split(s, '\n').front());
        const auto at = std::find(header.begin(), header.end(), "seconds") - header.begin();
        for (const std::string& l : split(s, '\n')) {
            // fields keeps an empty last field, so every row has as many entries as the header and
            // the same index removes the same column in each.
            std::vector<std::string> f = fields(l);
            f.erase(f.begin() + at);
            for (std::size_t i = 0; i < f.size(); ++i) t += (i ? "," : "") + f[i];
            t += "\n";
        }
        return t;
    }
    return s;
}

TEST_F(OptimiseRun, TheSameBytesForOneAndSevenThreadsButTheSeconds) {
    const std::string path = usualFile();
    for (const char* format : {"text", "csv", "json"})
        for (const char* budget : {"0.02", "0.002"}) {  // a branch and bound that ends, and one the budget stops
            // The words before --jobs are the same in both runs, so the number of threads is the
            // only difference between them.
            const auto args = with({"--optimise", "a", "--top", "2", "--search-budget", budget, "--format", format},
                                   kWide);
            const Run one = run(with(args, {"--jobs", "1"}), path);
            const Run seven = run(with(args, {"--jobs", "7"}), path);
            ASSERT_EQ(one.status, 0) << one.err;
            ASSERT_EQ(seven.status, 0) << seven.err;
            EXPECT_EQ(withoutSeconds(one.out), withoutSeconds(seven.out)) << format << " " << budget;
            EXPECT_NE(withoutSeconds(one.out), one.out) << "the seconds were found and left out";
        }
}

// The search budget is metered work: a budget too small for an enumeration
// gets a certified branch and bound; one too small for that stops,
// uncertified, without a gap and saying why.
TEST_F(OptimiseRun, BranchAndBoundFindsTheExhaustiveBestAndAStoppedSearchHasNoGap) {
    const std::string path = usualFile();
    // The one space for all three searches; only --search-budget differs between them, and it
    // alone decides between enumeration, a finished branch and bound, and a stopped one.
    const auto rows = std::vector<std::string>{"--range", "V=20-26,M=24-30,S=28-36", "--balanced", "--format", "csv"};
    const auto exhaustive = csv(run(with({"--optimise", "a", "--search-budget", "1000"}, rows), path).out);
    const auto bounded = csv(run(with({"--optimise", "a", "--search-budget", "1"}, rows), path).out);
    // With --top left at its default of 1 there are the header, the given lineup and the best one,
    // which is row 2.
    ASSERT_EQ(exhaustive.size(), 3u);
    ASSERT_EQ(bounded.size(), 3u);
    EXPECT_EQ(fromEnd(exhaustive[2], 3), "exhaustive");
    EXPECT_EQ(fromEnd(bounded[2], 3), "branch and bound");
    // The lineup and its objective are compared as printed text, so the two searches must agree in
    // every digit shown.
    EXPECT_EQ(bounded[2][7], exhaustive[2][7]);
    EXPECT_EQ(bounded[2][8], exhaustive[2][8]);
    EXPECT_LT(std::stoll(fromEnd(bounded[2], 9)), std::stoll(fromEnd(exhaustive[2], 9)));
    EXPECT_EQ(fromEnd(bounded[2], 6), "true");
    EXPECT_EQ(fromEnd(bounded[2], 5), "0.000000000");
    // These words already hold --format csv. The JSON and text runs below append a second
    // --format, and the later one counts.
    const std::vector<std::string> tiny = with({"--optimise", "a", "--search-budget", "0.002"}, rows);
    const auto stopped = csv(run(tiny, path).out);
    EXPECT_EQ(fromEnd(stopped[1], 6), "false");
    EXPECT_EQ(fromEnd(stopped[1], 5), "") << "no gap";
    EXPECT_EQ(fromEnd(stopped[1], 2), "search budget used");
    const std::string json = run(with(tiny, {"--format", "json"}), path).out;
    // The missing gap appears differently in each format: an empty CSV field, null in JSON and no
    // line at all in the text.
    EXPECT_NE(json.find("\"certified\": false,\n  \"gap\": null,\n  \"stopped\": \"search budget used\""),
              std::string::npos)
        << json;
    const std::string text = run(with(tiny, {"--format", "text"}), path).out;
    EXPECT_NE(text.find("\ncertified   no (search budget used)\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("gap"), std::string::npos);
}

// A goalkeeper row at its die is named in every format, and the text fits
// 80 columns with its columns apart however many opponents there are.
TEST_F(OptimiseRun, TheDieWarningInEveryFormatAndTextOfEightyColumns) {
    const std::string path = usualFile();
    const std::vector<std::string> args = {"--optimise", "a", "--vary", "rows", "--range",
                                           "T=28-28,A=5-9,V=20-28,M=22-30,S=28-40", "--top", "2"};
    // The range T=28-28 fixes the goalkeeper row at the die of 28, so 28 >= 28 holds for every
    // lineup found. The given lineup has T 14 and gets no warning, so one run shows both cases.
    const std::string warning = "T 28 >= TW=28: stops every shot: the model lets no chance in";
    const std::string text = run(args, path).out;
    EXPECT_NE(text.find("\n     " + warning + "\n"), std::string::npos) << text;
    for (const std::string& l : split(text, '\n')) {
        EXPECT_LE(l.size(), 80u) << l;
        // 100.000000 is the widest percentage. Two columns without a space between them would
        // print as this run of digits.
        EXPECT_EQ(l.find("100.000000100"), std::string::npos) << l;
    }
    const auto rows = csv(run(with(args, {"--format", "csv"}), path).out);
    // Row 2 is the best lineup found and row 1 the given one.
    EXPECT_EQ(fromEnd(rows[2], 1), warning);
    EXPECT_EQ(fromEnd(rows[1], 1), "") << "the given lineup's goalkeeper row is below the die";
    const std::string json = run(with(args, {"--format", "json"}), path).out;
    EXPECT_NE(json.find("\"warning\": \"" + warning + "\""), std::string::npos);
    EXPECT_NE(json.find("\"warning\": null"), std::string::npos);
    for (const char* field : {"\"version\": \"", "\"file\": \"", "\"parameters\": {\"goalkeeper_die\": 28"})
        EXPECT_NE(json.find(field), std::string::npos) << field;
}

// A space where a step of a row value moves a doubled player into another
// row, which lowers the objective: the certified branch and bound finds
// the three best of the exhaustive search, on one thread as on four.
TEST_F(OptimiseRun, TheBranchAndBoundAsTheExhaustiveSearchWhereRowStepsMovePlayers) {
    const std::string path = file(line("Version", "Kelbrosanter * 4") + line("Torw-Wuerfel", "15") +
                                  line("Ausp-Wuerfel", "40") + line("Elfm-Wahrsch.", " 0") +
                                  line("Team a", "12190201-11110-10909080808-106000000040000000000") +
                                  line("Team x", "0906111010-1141405-1141307-100000300000000000000") +
                                  line("Team y", "0405080707-1100706-1141308-100000000030000000000") +
                                  line("Team z", "0307131210-1121005-1130908-100000000020000000000"));
    // This test calls the loader and the optimiser directly and not through run(), so it sets the
    // shared simulation defaults itself before loading.
    setSimulationDefaults(simParameters, disciplineMatrix);
    std::ostringstream err;
    const LoadedScenario loaded = LoadReportScenario(path, "", err);
    // A reference into loaded, which still owns the scenario and has to outlive every use of s.
    const std::unique_ptr<Scenario>& s = loaded.scenario;
    ASSERT_TRUE(s) << loaded.failure.error;
    // Lineups 6, 7 and 8 are x, y and z; the same opposition serves all the searches below.
    const Opposition opp = makeOpposition({s->lineup(6), s->lineup(7), s->lineup(8)}, s->parameters, s->matrix, false);
    OptimiseRequest r;
    r.space.mode = VaryMode::Rows;
    // The lower bounds add up to 93 and the upper ones to 130, with the total of 120 between them.
    r.space.total = 120;
    r.space.low = {16, 19, 0, 16, 42};
    r.space.high = {23, 29, 4, 28, 46};
    r.top = 3;
    // Large enough that the budget doesn't end either search, so any difference between the two
    // comes from the method.
    r.searchBudget = 1e6;
    r.method = SearchMethod::Exhaustive;
    r.jobs = 4;
    const OptimiseFindings all = RunOptimiser(s->lineup(1), opp, r);
    ASSERT_EQ(all.rows.size(), 4u);
    // Pins the best lineup itself, so that an error common to both searches would show up here.
    EXPECT_EQ(LineupText(all.rows[1].lineup), "16290202-11009-10909080808-106000000040000000000");
    for (int jobs : {1, 4}) {
        r.method = SearchMethod::BranchAndBound;
        r.jobs = jobs;
        const OptimiseFindings bb = RunOptimiser(s->lineup(1), opp, r);
        EXPECT_EQ(bb.way, SearchWay::BranchAndBound);
        EXPECT_TRUE(bb.certified);
        ASSERT_EQ(bb.rows.size(), 4u);
        // Starts at 1 because row 0 is the given lineup, which is there whatever the search finds.
        for (std::size_t k = 1; k < 4; ++k) {
            EXPECT_EQ(LineupText(bb.rows[k].lineup), LineupText(all.rows[k].lineup)) << k;
            // Compared without a tolerance: both searches must arrive at the very same number for
            // a lineup, whatever the number of threads.
            EXPECT_EQ(bb.rows[k].objective, all.rows[k].objective) << k;
        }
        EXPECT_LT(bb.evaluations, all.evaluations);
    }
}

TEST_F(OptimiseRun, TheGivenLineupsFiguresAreTheReportsExactOnesFromItsSide) {
    const std::string path = usualFile();
    // Team 1's lineup a against x, and team 2's lineup x against a.
    const auto one = csv(run({"--optimise", "a", "--against", "x", "--vary", "vms", "--range", "V=24-24",
                              "--format", "csv"},
                             path)
                             .out);
    // The same pairing seen from the other side. Only the row of the given lineup is read from
    // either run, and the range that fixes V just keeps the search small.
    const auto two = csv(run({"--optimise", "x", "--against", "a", "--vary", "vms", "--range", "V=27-27",
                              "--format", "csv"},
                             path)
                             .out);
    setSimulationDefaults(simParameters, disciplineMatrix);
    std::ostringstream out, err;
    ASSERT_EQ(RunReportPrinting(ParseCommandLine({"--report", "--method", "exact", "--format", "csv", path}), out, err),
              0);
    const auto report = csv(out.str());  // pairing,method,games,win,draw,loss,...
    ASSERT_GE(one.size(), 2u);
    ASSERT_GE(two.size(), 2u);
    // The next checks read the report by position, so the pairing and the first of its result
    // columns are made sure of first.
    ASSERT_EQ(report[1][0], "a-x");
    ASSERT_EQ(report[0][2], "win");
    // Columns 2, 3 and 4 of the report are win, draw and defeat of team 1. Lineup a matches them
    // in order, and x in reverse, since a win of a is a defeat of x: for k = 0 its win is compared
    // with column 4. The fields are compared as text, digit for digit.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(one[1][10 + k], report[1][2 + k]) << k;
        EXPECT_EQ(two[1][10 + k], report[1][4 - k]) << k;
    }
}

TEST_F(OptimiseRun, AutoSimulatesPairingsOverTheBudgetAndCertifiesNothing) {
    const std::string path = usualFile();
    const auto args = with({"--optimise", "a", "--against", "x", "--format", "csv", "--games", "2000"}, kVms);
    // Without --method auto a pairing over the budget ends the run: status 1 and nothing on
    // standard output, not even a header.
    const Run exact = run(with(args, {"--budget", "0.000001"}), path);
    EXPECT_EQ(exact.status, 1);
    EXPECT_EQ(exact.out, "");
    // Tried under the meter and stopped at the budget (an estimate far
    // over it would add "(about ... s)").
    EXPECT_EQ(exact.err.rfind("kelbrosanter: exact computation would exceed the budget of 1e-06 s per pairing for a-x",
                              0),
              0u)
        << exact.err;
    const Run automatic = run(with(args, {"--budget", "0.000001", "--method", "auto"}), path);
    ASSERT_EQ(automatic.status, 0) << automatic.err;
    const auto rows = csv(automatic.out);
    EXPECT_EQ(fromEnd(rows[1], 6), "false");
    EXPECT_EQ(fromEnd(rows[1], 2), "pairings simulated");
    // Simulated: whole games of 2000.
    const double win = std::stod(rows[1][10]) * 20;
    // One game in 2000 is 0.05 percent, so percent times 20 is a number of games: 61.25 would be
    // 1225. Such multiples fit into six decimals exactly, and the tolerance only has to cover
    // floating point. An exact result would hardly give a whole number.
    EXPECT_NEAR(win, std::round(win), 1e-6);
}

TEST_F(OptimiseRun, ErrorsOfTheRun) {
    const std::string path = usualFile();
    // The usual file has no line for c, which makes it an inactive lineup and not an unknown
    // letter; a letter outside the lists is already refused by the command line.
    const Run inactive = run({"--optimise", "c"}, path);
    EXPECT_EQ(inactive.status, 1);
    EXPECT_EQ(inactive.err, "kelbrosanter: lineup c of '" + path + "' is not active (its row values add up to 0)\n");
    const Run against = run({"--optimise", "a", "--against", "z"}, path);
    EXPECT_EQ(against.status, 1);
    EXPECT_EQ(against.err, "kelbrosanter: no opponent for lineup a in '" + path +
                               "': no lineup of the other team is active (or --against names an inactive one)\n");
    // The rows of a add up to 14 + 7 + 24 + 27 + 34 = 106. With four rows at 1 and S at 99 the
    // bounds reach only 103, so that sum can't be kept.
    const Run empty = run({"--optimise", "a", "--vary", "rows", "--range", "T=0-1,A=0-1,V=0-1,M=0-1"}, path);
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.err, "kelbrosanter: no lineup fits the bounds (--range)\n") << "only the bounds given";
    // The message names each option that narrowed the space, so --balanced joins --range here.
    const Run squadEmpty = run({"--optimise", "a", "--range", "S=90-99", "--balanced"}, path);
    EXPECT_EQ(squadEmpty.err, "kelbrosanter: no lineup fits the bounds (--range, --balanced)\n");
    const Run missing = run({"--optimise", "a"}, (dir / "nothing.inf").string());
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("not found"), std::string::npos);
}

TEST_F(OptimiseRun, IntoWritesTheBestLineupAndKeepsEveryOtherByte) {
    // Remarks, a line end without CR, a second copy of the slot's keyword
    // and a later slot: only the first Team b line changes.
    const std::string before = line("Version", "Kelbrosanter * 4") + "; a remark\r\n" + line("Team a", kA) +
                               line("Team b", kB) + "Oberfoulstrafen = J\n" + line("Team x", kX) +
                               line("Team y", kY) + line("Team b", kA) + "\x1a";
    const std::string path = file(before);
    const Run r = run(with({"--optimise", "a", "--into", "b", "--format", "csv"}, kVms), path);
    ASSERT_EQ(r.status, 0) << r.err;
    // Row 2 is the best lineup and column 7 its players, in the notation of the file.
    const std::string best = csv(r.out).at(2).at(7);
    std::ifstream in(path, std::ios::binary);
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The expected file is built from the original bytes. The text replaced occurs once, because
    // the later Team b line holds a's lineup and not b's.
    std::string expected = before;
    const std::string old = line("Team b", kB);
    expected.replace(expected.find(old), old.size(), line("Team b", best));
    EXPECT_EQ(after, expected);
    // If the best were a's own lineup, writing the given one by mistake would pass the comparison
    // above unnoticed.
    EXPECT_NE(best, kA) << "the best lineup is another one than a's own";
}

}  // namespace
}  // namespace kb
