// The decision table and the sensitivity report against the plain report's
// rows, the weights and their errors, and one point more or less in a row.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "files/keywordfile.h"
#include "files/paramfile.h"
#include "report/options.h"
#include "report/report.h"
#include "report/report_support.h"
#include "report/sensitivity.h"
#include "sim/sim.h"
#include "support/lineup_figures.h"
#include "report/run_report.h"

namespace kb {
namespace {

namespace fs = std::filesystem;
using report_testing::line;
using report_testing::split;

// k counts from 1 like the lineup numbers of a parameter file, so usual(2) reads entry 1 of the
// table. 1 to 5 stand for team 1's a to e, 6 to 8 for team 2's x to z. The index is not checked.
Lineup usual(int k) { return support::build(support::kUsualFigures[k - 1]); }

// Each test writes parameter files into its own scratch directory and runs the whole report on
// them from command-line words, so the checks read printed output and exit status rather than
// internal results.
class DecideTest : public report_testing::ScratchDirTest {
protected:
    DecideTest() : ScratchDirTest("kb-decide-") {}

    // A parameter file of the given lineups (1..8), under OBF without extra
    // time unless `extra` says otherwise.
    std::string file(const std::map<int, Lineup>& lineups, const std::string& name = "KELBROSA.INF",
                     const std::string& extra = "") {
        // extra goes in between the version and the lineups as it stands, so it has to consist of
        // complete keyword lines with their own line ends.
        std::string s = line("Version", "Kelbrosanter * 4") + extra;
        // The map hands the lineups over in ascending number. A number missing from it gets no
        // line at all, which leaves that lineup inactive in the report.
        for (const auto& [k, l] : lineups) s += line(LineupKeyword(k), LineupText(l));
        const fs::path p = dir / name;
        // Binary mode keeps the line ends exactly as line() wrote them. The stream is a temporary
        // that closes at the end of this statement, so the file is complete before its path is
        // returned. A second call with the same name overwrites the first file.
        std::ofstream(p, std::ios::binary) << s;
        return p.string();
    }

    std::map<int, Lineup> usualLineups() {
        std::map<int, Lineup> all;
        for (int k = 1; k <= 8; ++k) all[k] = usual(k);
        return all;
    }

    using Run = report_testing::ReportRun;
    // The simulation defaults are set anew on each call, so several runs within one test start
    // from the same parameters.
    Run run(const std::vector<std::string>& args) { return report_testing::RunReportWords(args); }
};

// CSV rows by their first fields (pairing, or team and lineup).
std::map<std::string, std::map<std::string, std::string>> csvByKey(const std::string& text, int keyFields) {
    std::istringstream in(text);
    std::string header, row;
    std::getline(in, header);
    // The header supplies the column names, so the tests look figures up by name and a missing
    // column makes at() throw instead of reading a neighbour.
    const std::vector<std::string> names = split(header, ',');
    std::map<std::string, std::map<std::string, std::string>> out;
    while (std::getline(in, row)) {
        // split drops an empty field at the very end of a text. The added comma keeps it: "a,b,"
        // alone gives two fields, "a,b,," gives three, the last one empty.
        std::vector<std::string> f = split(row + ",", ',');
        // Short rows are padded with empty fields and longer ones cut, so the loop over the names
        // below stays within f.
        f.resize(names.size());
        std::string key = f[0];
        // The key joins the leading fields with colons: two fields give "1:a" for team 1's lineup
        // a. Rows with the same key would overwrite one another, so keyFields has to be large
        // enough to tell them apart.
        for (int k = 1; k < keyFields; ++k) key += ':' + f[static_cast<std::size_t>(k)];
        for (std::size_t k = 0; k < names.size(); ++k) out[key][names[k]] = f[k];
    }
    return out;
}

// stod reads the number at the start and ignores what follows, which the JSON lookup below relies
// on. It throws on an empty field, so columns that may be empty are tested first.
double number(const std::string& s) { return std::stod(s); }

// Recomputes the decision table from the plain report's pairings. Both runs use the exact method
// on the same file, so the figures have to agree up to the rounding of printed numbers.
TEST_F(DecideTest, AveragesAndWorstCasesAreThoseOfTheReportsRows) {
    const std::string f = file(usualLineups());
    const Run plain = run({"--report", "--method", "exact", "--format", "csv", f});
    const Run decided =
        run({"--report", "--decide", "--method", "exact", "--format", "csv", "--weights", "x=3,y=1,b=2,e=0", f});
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(decided.status, 0) << decided.err;
    const auto pairings = csvByKey(plain.out, 1);
    const auto table = csvByKey(decided.out, 2);
    // One row for each of the five lineups of team 1 and the three of team 2.
    ASSERT_EQ(table.size(), 8u) << decided.out;
    // x=3, y=1 and z left out: weight 0. Team 1: b 2, e 0, the others left
    // out: 0 as well.
    const std::map<char, double> weights{{'x', 0.75}, {'y', 0.25}, {'z', 0}, {'a', 0}, {'b', 1},
                                         {'c', 0},    {'d', 0},     {'e', 0}};
    for (int team = 1; team <= 2; ++team) {
        const std::string own = team == 1 ? "abcde" : "xyz", other = team == 1 ? "xyz" : "abcde";
        std::string best, safest;
        // Starting below zero lets the first lineup take the place even with 0 points. The strict
        // comparisons further down leave a tie with the earlier lineup.
        double bestAverage = -1, bestWorst = -1;
        for (char me : own) {
            const auto& row = table.at(std::to_string(team) + ':' + me);
            double average = 0, worst = 1e9;
            for (char them : other) {
                // A pairing is always keyed with team 1's lineup first. Team 2's lineup x against
                // a therefore reads the same row "a-x", but its points2 column.
                const std::string pairing = team == 1 ? std::string{me, '-', them} : std::string{them, '-', me};
                const double points = number(pairings.at(pairing).at(team == 1 ? "points1" : "points2"));
                EXPECT_NEAR(number(row.at(std::string(1, them))), points, 1e-6) << me << them;
                // A lineup's average uses the weights of its opponents, so the weight given to b
                // affects only the rows of team 2.
                average += weights.at(them) * points;
                worst = std::min(worst, points);
            }
            EXPECT_NEAR(number(row.at("average")), average, 2e-6) << me;
            EXPECT_NEAR(number(row.at("worst")), worst, 1e-6) << me;
            // Exact figures have no sampling error, so no lineup can be tied with the best by
            // chance.
            EXPECT_EQ(row.at("se_average"), "0.0000");
            EXPECT_EQ(row.at("tied"), "0");
            if (average > bestAverage) bestAverage = average, best = me;
            if (worst > bestWorst) bestWorst = worst, safest = me;
        }
        for (char me : own) {
            const auto& row = table.at(std::to_string(team) + ':' + me);
            EXPECT_EQ(row.at("best"), std::string(best) == std::string(1, me) ? "1" : "0") << me;
            EXPECT_EQ(row.at("safest"), std::string(safest) == std::string(1, me) ? "1" : "0") << me;
        }
    }
    // The text names the same lineups and gives the certificate.
    const Run text = run({"--report", "--decide", "--method", "exact", f});
    EXPECT_NE(text.out.find("safest for team 1: "), std::string::npos);
    EXPECT_NE(text.out.find("certificate: team 1's mix guarantees at least "), std::string::npos);
    EXPECT_EQ(text.out.find("estimates"), std::string::npos) << "every figure exact";
}

TEST_F(DecideTest, TheEquilibriumInJsonMeetsItsCertificate) {
    const Run r = run({"--report", "--decide", "--method", "exact", "--format", "json", file(usualLineups())});
    ASSERT_EQ(r.status, 0) << r.err;
    // Finds the first occurrence of the quoted name and reads the number after it. The 4 skips the
    // two quotes, the colon and the space; the number ends by itself at the next character that
    // cannot belong to it.
    auto field = [&](const std::string& name) {
        const std::size_t at = r.out.find("\"" + name + "\": ");
        EXPECT_NE(at, std::string::npos) << name;
        return number(r.out.substr(at + name.size() + 4));
    };
    // What team 1's mix guarantees and what team 2's mix concedes have to meet in one value. A gap
    // between them would mean that the two mixes are not an equilibrium.
    EXPECT_NEAR(field("team1_guarantee"), field("team2_bound"), 1e-9);
    EXPECT_NEAR(field("value"), field("team1_guarantee"), 1e-9);
    EXPECT_NE(r.out.find("\"estimated\": false"), std::string::npos);
    EXPECT_NE(r.out.find("\"parameters\": "), std::string::npos) << "the report's header";
}

TEST_F(DecideTest, SimulatedFiguresCarryStandardErrorsAndMarkLineupsThatCannotBeToldApart) {
    // a and c are the same lineup, so only chance parts their averages; e
    // is far weaker.
    std::map<int, Lineup> lineups{{1, usual(2)}, {3, usual(2)}, {5, usual(5)}, {6, usual(6)}, {7, usual(7)}};
    // No method is named here, and the method column checked below shows that the figures were
    // simulated.
    const Run r = run({"--report", "--decide", "--games", "4000", "--format", "csv", file(lineups)});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto table = csvByKey(r.out, 2);
    EXPECT_EQ(table.at("1:a").at("tied"), "1");
    EXPECT_EQ(table.at("1:c").at("tied"), "1");
    EXPECT_EQ(table.at("1:e").at("tied"), "0");
    EXPECT_GT(number(table.at("1:a").at("se_average")), 0);
    EXPECT_EQ(table.at("1:a").at("method"), "sim");
    const Run text = run({"--report", "--decide", "--games", "4000", file(lineups)});
    EXPECT_NE(text.out.find("the mix rests on estimates"), std::string::npos);
    EXPECT_NE(text.out.find("  ~\n"), std::string::npos);
}

TEST_F(DecideTest, WeightErrorsAreOneLineAndExitStatus2) {
    // Only a, x and y are active. That makes z=1 a well-formed weight that fails later, against
    // the file, while the other entries fail whatever lineups the file holds.
    const std::string f = file({{1, usual(1)}, {6, usual(6)}, {7, usual(7)}});
    const std::pair<std::vector<std::string>, std::string> bad[] = {
        {{"--weights", "w=1"}, "--weights: unknown lineup 'w' (a..e, x..z)"},
        {{"--weights", "ab=1"}, "--weights: unknown lineup 'ab'"},
        {{"--weights", "x=-1"}, "--weights: a weight must not be negative: 'x=-1'"},
        {{"--weights", "x=0,y=0"}, "--weights: the weights of team 2 (x..z) are all 0"},
        {{"--weights", "a=0,x=1"}, "--weights: the weights of team 1 (a..e) are all 0"},
        {{"--weights", "x=1,x=2"}, "--weights: lineup x is named twice"},
        {{"--weights", "x"}, "--weights: not a weight: 'x'"},
        {{"--weights", "x=one"}, "--weights: not a weight: 'x=one'"},
        {{"--weights", "x=nan"}, "--weights: not a weight: 'x=nan'"},
        {{"--weights", "x=1,"}, "--weights: not a weight: ''"},
        {{"--weights", "z=1"}, "--weights: lineup z of '" + f + "' is not active"},
    };
    // Every bad weight has to end in status 2, at most one line of message and no report output,
    // so the refusal comes before anything is printed.
    for (const auto& [args, message] : bad) {
        std::vector<std::string> all{"--report", "--decide"};
        all.insert(all.end(), args.begin(), args.end());
        all.push_back(f);
        const Run r = run(all);
        const std::string& text = r.err;
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_NE(text.find(message), std::string::npos) << text;
        EXPECT_LE(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_EQ(r.out, "");
    }
    const std::pair<std::vector<std::string>, std::string> combinations[] = {
        {{"--report", "--weights", "x=1"}, "--weights goes with --decide or --sensitivity"},
        {{"--decide"}, "--decide goes with --report"},
        {{"--report", "--decide", "--optimise", "a"}, "a report of its own"},
        {{"--report", "--decide", "--sensitivity", "a"}, "a report of its own"},
        {{"--report", "--decide", "--objective", "win"}, "--objective goes with --optimise or --sensitivity"},
        {{"--report", "--sensitivity", "a", "--vary", "vms"}, "--vary goes with --optimise"},
        {{"--report", "--sensitivity", "q"}, "--sensitivity"},
        {{"--report", "--sensitivity", "a", "--method", "sim"}, "--sensitivity computes the pairings exactly"},
    };
    // These contradictions are found while parsing, so no parameter file is needed and nothing is
    // run.
    for (const auto& [args, message] : combinations) {
        const CommandLine c = ParseCommandLine(args);
        EXPECT_EQ(c.mode, CommandMode::Error) << args.back();
        EXPECT_NE(c.error.find(message), std::string::npos) << c.error;
    }
}

TEST(WithPoint, OnePlayerOfTheRowGainsOrLosesThePoint) {
    Lineup l = usual(2);  // keeper 12, no sweeper, V 8 8 7 7, M 9 8 8, S 12 11 10
    // A gained point goes to the weakest player and a lost one is taken from the strongest. V 8 8
    // 7 7 becomes 8 8 8 7, and S 12 11 10 losing a point becomes 11 11 10. Players are counted
    // from 1.
    const std::optional<Lineup> v = WithPoint(l, kRowV, +1);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->player(kRowV, 3), 8) << "the first of the weakest";
    EXPECT_EQ(v->rowValues[kRowV], l.rowValues[kRowV] + 1);
    EXPECT_EQ(v->rowValueTotal(), l.rowValueTotal() + 1);
    const std::optional<Lineup> m = WithPoint(l, kRowM, -1);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->player(kRowM, 1), 8) << "the last of the strongest: the only 9";
    const std::optional<Lineup> s = WithPoint(l, kRowS, -1);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->player(kRowS, 1), 11);
    EXPECT_EQ(WithPoint(l, kRowT, +1)->goalkeeper, 13);
    EXPECT_FALSE(WithPoint(l, kRowA, +1)) << "no sweeper in the row";
    l.goalkeeper = 99;
    // The row values are stored beside the players, so after setting the keeper directly they have
    // to be recomputed to match.
    recomputeRowValues(l);
    EXPECT_FALSE(WithPoint(l, kRowT, +1)) << "the editor's limit";
    l.goalkeeper = 0;
    recomputeRowValues(l);
    EXPECT_FALSE(WithPoint(l, kRowT, -1));
}

// Weighted expected points of lineup `me` (1..5) from a plain exact
// report's CSV.
double weightedPoints(const std::string& csv, char me, const std::map<char, double>& weights) {
    const auto pairings = csvByKey(csv, 1);
    double sum = 0;
    // at() throws for a pairing the report does not hold, so weights may name only active lineups
    // of team 2.
    for (const auto& [them, w] : weights) sum += w * number(pairings.at(std::string{me, '-', them}).at("points1"));
    return sum;
}

TEST_F(DecideTest, SensitivityAgreesWithPlainExactReportsOfTheChangedLineups) {
    std::map<int, Lineup> lineups{{2, usual(2)}, {6, usual(6)}, {7, usual(7)}, {8, usual(8)}};
    const std::string f = file(lineups);
    const Run r = run({"--report", "--sensitivity", "b", "--weights", "x=2,y=1,z=1", "--format", "csv", f});
    ASSERT_EQ(r.status, 0) << r.err;
    // The four key fields are the lineup, the objective, the base figure and the row letter.
    const auto table = csvByKey(r.out, 4);
    const std::map<char, double> weights{{'x', 0.5}, {'y', 0.25}, {'z', 0.25}};
    const double base = weightedPoints(run({"--report", "--method", "exact", "--format", "csv", f}).out, 'b', weights);
    // Sorted by the gain of a point.
    std::vector<double> gains;
    // An empty plus marks a row that cannot gain a point, so it is skipped before the conversion
    // to a number.
    for (const auto& [key, row] : table)
        if (!row.at("plus").empty()) gains.push_back(number(row.at("plus")));
    EXPECT_EQ(gains.size(), 4u) << "b has no sweeper";
    std::istringstream lines(r.out);
    std::string header, first;
    std::getline(lines, header);
    std::getline(lines, first);
    // Field 5, counted from 0, is the plus column. The first row printed has to carry the largest
    // gain of all.
    EXPECT_NEAR(number(split(first, ',')[5]), *std::max_element(gains.begin(), gains.end()), 1e-12);

    // Checks one gain and one loss independently: the changed lineup is written to a file and the
    // plain exact report is run on it.
    for (const auto& [row, delta] : {std::pair{kRowS, +1}, std::pair{kRowV, -1}}) {
        std::map<int, Lineup> changed = lineups;
        changed[2] = *WithPoint(usual(2), row, delta);
        // The changed lineups get a file name of their own because f is read again below with its
        // original lineups.
        const std::string g = file(changed, "changed.inf");
        const double after = weightedPoints(run({"--report", "--method", "exact", "--format", "csv", g}).out, 'b', weights);
        // The base is copied as printed text, since the key has to match character for character.
        // Row numbers start at 1, hence row - 1 to pick the letter.
        const auto& line = table.at("b:points:" + table.begin()->second.at("base") + ":" + "TAVMS"[row - 1]);
        // plus and minus hold the change against the base, not the new figure, so a loss of points
        // shows as a negative number.
        EXPECT_NEAR(number(line.at(delta > 0 ? "plus" : "minus")), after - base, 2e-6) << row;
    }
    // A pairing the meter stops is an error, not a simulated figure.
    const Run stopped = run({"--report", "--sensitivity", "b", "--budget", "1e-7", f});
    EXPECT_EQ(stopped.status, 1);
    EXPECT_EQ(stopped.out, "");
    EXPECT_NE(stopped.err.find("would exceed the budget of 1e-07 s per pairing for b against x"), std::string::npos)
        << stopped.err;
}

TEST_F(DecideTest, WithTheTotalKeptThePointComesFromTheCheapestOtherRow) {
    std::map<int, Lineup> lineups{{2, usual(2)}, {6, usual(6)}, {7, usual(7)}};
    const std::string f = file(lineups);
    const int total = usual(2).rowValueTotal();
    const Run r = run({"--report", "--sensitivity", "b", "--total", std::to_string(total), "--format", "csv", f});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto table = csvByKey(r.out, 4);
    // Without --weights the active opponents count equally: x and y have a half each.
    const std::map<char, double> weights{{'x', 0.5}, {'y', 0.5}};
    const double base = weightedPoints(run({"--report", "--method", "exact", "--format", "csv", f}).out, 'b', weights);
    const auto& s = table.at("b:points:" + table.begin()->second.at("base") + ":S");
    const std::string from = s.at("plus_from");
    // The length is asserted first because from[0] below needs a letter to read.
    ASSERT_EQ(from.size(), 1u);
    std::map<int, Lineup> changed = lineups;
    // Replays the move the report names: S gains the point, then the row in plus_from loses one.
    // find gives a position from 0 and rows count from 1, so V at position 2 becomes row 3.
    changed[2] = *WithPoint(*WithPoint(usual(2), kRowS, +1), static_cast<int>(std::string("TAVMS").find(from[0])) + 1, -1);
    EXPECT_EQ(changed[2].rowValueTotal(), total);
    const double after =
        weightedPoints(run({"--report", "--method", "exact", "--format", "csv", file(changed, "moved.inf")}).out, 'b',
                       weights);
    EXPECT_NEAR(number(s.at("plus")), after - base, 2e-6);
    // A total other than the lineup's own is refused as a command-line error with status 2, and
    // the message states the right total.
    const Run wrong = run({"--report", "--sensitivity", "b", "--total", std::to_string(total + 1), f});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("the total kept is lineup b's own, " + std::to_string(total)), std::string::npos);
}

}  // namespace
}  // namespace kb
