// The lineup optimiser, as summary lines: lineup a of the benchmark's
// lineups against x, y and z (objective: expected points 3-1-0) under OBF
// and under UN3, both without extra time.
// - The free rows search (every row value 0..99, the lineup's total) by
//   the branch and bound, on one thread: evaluations, seconds, certified.
// - The squad of 16 (a's own 11 and 5 on the bench) with the default
//   search budget on one thread, and the same search on six threads: its
//   wall time against one thread's.
// - The metered work against the wall time of one thread: a search budget
//   of 60 is meant as about 60 s of one core.
// - The three commands that once overran their search budget, run through
//   the report's command line: the time of the whole run against the
//   budget.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench_lineups.h"
#include "optimise/run.h"
#include "report/optimise_writers.h"
#include "report/options.h"
#include "report/report.h"
#include "summary.h"

namespace kb {
namespace {

OptimiseFindings optimise(const bench::Rule& rule, const OptimiseRequest& r) {
    bench::setUpLineups();
    simParameters.obfRule = rule.obf;
    simParameters.extraTime = false;
    simParameters.shootout = false;
    const Opposition o = makeOpposition({team2(1), team2(2), team2(3)}, simParameters, disciplineMatrix, false);
    return RunOptimiser(team1(1), o, r);
}

void line(const std::string& what, const bench::Rule& rule, const OptimiseFindings& f) {
    char text[400];
    std::snprintf(text, sizeof text,
                  "optimise %s, %s: %s, %lld evaluations of %lld lineups, %.2f s, work %.2f s (wall/work %.2f), "
                  "certified %s, best %.6f points (given lineup %.6f)",
                  what.c_str(), rule.name, SearchWayName(f.way), static_cast<long long>(f.evaluations),
                  static_cast<long long>(f.feasible), f.seconds, f.work, f.work > 0 ? f.seconds / f.work : 0.0,
                  f.certified ? "yes" : "no", f.rows.size() > 1 ? f.rows[1].objective : 0.0,
                  f.rows.empty() ? 0.0 : f.rows[0].objective);
    bench::addSummaryLine(text);
}

// The same search on six threads against one: how much faster, and whether
// it found the same.
void threadsLine(const char* what, const bench::Rule& rule, const OptimiseFindings& one, const OptimiseFindings& six) {
    bool same = one.rows.size() == six.rows.size() && one.evaluations == six.evaluations;
    for (std::size_t k = 0; same && k < one.rows.size(); ++k) same = one.rows[k].objective == six.rows[k].objective;
    char text[200];
    std::snprintf(text, sizeof text, "optimise %s, %s: 6 threads %.2fx as fast as 1 (the same result: %s)", what,
                  rule.name, six.seconds > 0 ? one.seconds / six.seconds : 0.0, same ? "yes" : "no");
    bench::addSummaryLine(text);
}

// The example file of the program's examples directory, as shipped.
const char* const kExample =
    "Version         = Kelbrosanter * 4\n"
    "Torw-Wuerfel    = 28\nAusp-Wuerfel    = 30\nElfm-Wuerfel    = 40\nElfm-Wahrsch.   = 10\n"
    "Elfm-Fehl-Wk    =  0\nUpdateFrequenz  =  5\nSpOhneUnterbr   =  1000\n"
    "Verlaengerung   = %s\nElfm-Schiessen  = %s\nOberfoulstrafen = %s\nDMatrix-Datei   = \nUN3-RK-Wk       = 75\n"
    "Team a          = 1406070706-1090908-1111010-100010201010000020002\n"
    "Team b          = 12-108080707-1090808-1121110-100000302010000000200\n"
    "Team c          = 1505070706-1080808-1131211-100010101010100000002\n"
    "Team d          = 11081010-1090909-11413-100000400020200000100\n"
    "Team e          = 130706060606-1070707-11312-101020101010000000000\n"
    "Team x          = 1306080808-1090909-1121110-100000202010000000002\n"
    "Team y          = 12-109090909-1080808-11211-100000301000000010000\n"
    "Team z          = 12090909-11010-1131212-101010202020002000000\n";

std::string exampleFile(bool obf, bool extraTime) {
    char text[2000];
    std::snprintf(text, sizeof text, kExample, extraTime ? "J" : "N", extraTime ? "J" : "N", obf ? "J" : "N");
    const std::filesystem::path p = std::filesystem::temp_directory_path() / "kb-bench-optimise.inf";
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
}

// A command through the report's command line: the wall time of the whole
// run against its search budget.
void budgetLine(const char* name, std::vector<std::string> args, const std::string& file, double budget) {
    args.insert(args.begin(), "--report");
    args.push_back("--jobs");
    args.push_back("1");
    args.push_back(file);
    setSimulationDefaults(simParameters, disciplineMatrix);
    const CommandLine cmd = ParseCommandLine(args);
    std::ostringstream out, err;
    const auto t0 = std::chrono::steady_clock::now();
    const RunResult result = RunReport(cmd, out, err, false);
    const int status = result.status;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::string stopped = out.str();
    const auto at = stopped.find("certified   ");
    stopped = at == std::string::npos ? result.error : stopped.substr(at + 12, stopped.find('\n', at) - at - 12);
    char text[400];
    std::snprintf(text, sizeof text, "optimise budget %s: search budget %g s, whole run %.3f s, time/budget %.2f (%s%s)",
                  name, budget, seconds, seconds / budget, status == 0 ? "" : "failed: ", stopped.c_str());
    bench::addSummaryLine(text);
}

void optimiseSummary() {
    for (const bench::Rule& rule : bench::kRules) {
        OptimiseRequest rows;
        rows.space.mode = VaryMode::Rows;
        rows.method = SearchMethod::BranchAndBound;
        rows.searchBudget = 3600;  // a generous ceiling: the figure is the search's own need
        const OptimiseFindings rowsOne = optimise(rule, rows);
        line("free rows a vs x,y,z, 1 thread", rule, rowsOne);
        rows.jobs = 6;
        const OptimiseFindings rowsSix = optimise(rule, rows);
        line("free rows a vs x,y,z, 6 threads", rule, rowsSix);
        threadsLine("free rows", rule, rowsOne, rowsSix);

        OptimiseRequest squad;  // 10 outfield players of a's own, 5 on the bench, a's goalkeeper
        squad.space.bench = {12, 9, 8, 8, 5};
        const OptimiseFindings one = optimise(rule, squad);
        line("squad of 16 a vs x,y,z, 1 thread", rule, one);
        squad.jobs = 6;
        const OptimiseFindings six = optimise(rule, squad);
        line("squad of 16 a vs x,y,z, 6 threads", rule, six);
        threadsLine("squad of 16", rule, one, six);
    }
    budgetLine("UN3 extra time, a, 0.01", {"--optimise", "a", "--search-budget", "0.01"}, exampleFile(false, true), 0.01);
    budgetLine("b, bench of 12, 0.01",
               {"--optimise", "b", "--vary", "players", "--bench", "9,7,12,15,3,11,8,14,10,6,13,5", "--search-budget",
                "0.01"},
               exampleFile(true, false), 0.01);
    budgetLine("auto, exact budget 0.0001, 1",
               {"--optimise", "a", "--method", "auto", "--budget", "0.0001", "--games", "20000", "--search-budget", "1"},
               exampleFile(false, true), 1);
    budgetLine("a squad of 16, 60",
               {"--optimise", "a", "--bench", "12,9,8,8,5", "--balanced", "--search-budget", "60"},
               exampleFile(false, true), 60);
    setSimulationDefaults(simParameters, disciplineMatrix);
    clearAllLineupsAndStats();
}

[[maybe_unused]] const bool registered = bench::registerSummary("optimise", &optimiseSummary);

}  // namespace
}  // namespace kb
