// What counting the scores costs the report: the same simulated report on
// one thread with and without --scores, on the benchmark's lineups under
// both rules (OBF with extra time and shoot-out, so that the final scores
// are counted too). Rounds alternate the two runs; rates are medians.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench_lineups.h"
#include "files/keywordfile.h"
#include "files/loadsave.h"
#include "model/model.h"
#include "report/options.h"
#include "report/report.h"
#include "report/simrun.h"
#include "sim/random.h"
#include "sim/sim.h"
#include "summary.h"
#include "report/run_report.h"
#include "support/test_random.h"

namespace kb {
namespace {

constexpr long long kGamesPerPairing = 4 * kReportChunkGames;  // 3.9 million games a run
constexpr int kRounds = 5;

// Seconds of one report of the file, with the scores written to
// scoresFile unless it is empty; a negative value when the report failed.
double timeReport(const std::string& file, const std::string& scoresFile) {
    CommandLine cmd;
    cmd.mode = CommandMode::Report;
    cmd.file = file;
    cmd.fileGiven = true;
    cmd.games = kGamesPerPairing;
    cmd.jobs = 1;
    cmd.scoresFile = scoresFile;
    std::ostringstream out, err;
    const auto t0 = std::chrono::steady_clock::now();
    if (RunReportPrinting(cmd, out, err) != 0) {
        std::fprintf(stderr, "bench: report failed: %s", err.str().c_str());
        return -1;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void scoresSummary() {
    InitKeywordFiles();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kb-bench-scores-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "BENCH.INF").string(), scores = (dir / "scores.csv").string();
    const double games = 15.0 * static_cast<double>(kGamesPerPairing);
    for (const bench::Rule& rule : bench::kRules) {
        bench::setUpLineups();
        bench::setRule(rule);
        parameterFileName = file;
        if (!SaveParameterFile()) {
            std::fprintf(stderr, "bench: cannot write %s\n", file.c_str());
            break;
        }
        std::vector<double> plain, scored, ratios;
        for (int round = 0; round < kRounds; ++round) {
            const double a = timeReport(file, ""), b = timeReport(file, scores);
            if (a <= 0 || b <= 0) return;
            plain.push_back(games / a);
            scored.push_back(games / b);
            ratios.push_back(a / b);
        }
        char ratio[16];
        std::snprintf(ratio, sizeof ratio, "%.2f", bench::median(ratios));
        bench::addSummaryLine(std::string("report --scores ") + rule.name + (rule.obf ? " (extra time, shoot-out)" : "") +
                              ": " + bench::formatRate(bench::median(scored)) + " games/s, plain: " +
                              bench::formatRate(bench::median(plain)) + " games/s, ratio " + ratio +
                              " (one thread, medians of " + std::to_string(kRounds) + " rounds)");
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    setSimulationDefaults(simParameters, disciplineMatrix);
    clearAllLineupsAndStats();
    resetRandom();
}

[[maybe_unused]] const bool registered = bench::registerSummary("tz-report-scores", &scoresSummary);

}  // namespace
}  // namespace kb
