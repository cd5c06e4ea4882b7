// The headless report against the bare engine: the same lineups, the same
// rule, games per second of each (the report on one thread). The report
// reads its parameter file and plays its pairings chunk by chunk; the engine
// loop only plays the batches. Then the report's scaling: one thread against
// every CPU, on all fifteen pairings and on a single one.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "bench_lineups.h"
#include "model/model.h"
#include "report/options.h"
#include "report/report.h"
#include "control/scheduler.h"
#include "report/simrun.h"
#include "files/keywordfile.h"
#include "files/loadsave.h"
#include "platform/cpus.h"
#include "sim/random.h"
#include "sim/sim.h"
#include "summary.h"
#include "report/run_report.h"
#include "support/test_random.h"

namespace kb {
namespace {

constexpr long long kGamesPerPairing = 20000;  // 300,000 games a round

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }


// kGamesPerPairing games for each of the fifteen pairings, batch by batch,
// as the screen's scheduler plays them.
void engineLoop() {
    const int batch = simParameters.gamesPerBatch;
    for (long long done = 0; done < kGamesPerPairing; done += batch)
        for (int i = 1; i <= 5; ++i)
            for (int j = 1; j <= 3; ++j) PlayBatch(i, j);
}

void reportSummary() {
    using Clock = std::chrono::steady_clock;
    InitKeywordFiles();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kb-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "BENCH.INF").string();
    const double games = 15.0 * static_cast<double>(kGamesPerPairing);

    for (const bench::Rule& rule : bench::kRules) {
        bench::setUpLineups();
        bench::setRule(rule);
        simParameters.gamesPerBatch = 1000;
        parameterFileName = file;
        if (!SaveParameterFile()) {
            std::fprintf(stderr, "bench: cannot write %s\n", file.c_str());
            return;
        }
        CommandLine cmd;
        cmd.mode = CommandMode::Report;
        cmd.file = file;
        cmd.fileGiven = true;
        cmd.games = kGamesPerPairing;
        cmd.jobs = 1;

        double bestEngine = 1e30, bestReport = 1e30;
        for (int round = 0; round < 5; ++round) {
            bench::setUpLineups();
            bench::setRule(rule);
            simParameters.gamesPerBatch = 1000;
            resetRandom();
            auto t0 = Clock::now();
            engineLoop();
            auto t1 = Clock::now();
            std::ostringstream out, err;
            if (RunReportPrinting(cmd, out, err) != 0) {
                std::fprintf(stderr, "bench: report failed: %s", err.str().c_str());
                return;
            }
            auto t2 = Clock::now();
            bestEngine = std::min(bestEngine, seconds(t1 - t0));
            bestReport = std::min(bestReport, seconds(t2 - t1));
        }
        const double engineRate = games / bestEngine, reportRate = games / bestReport;
        char ratio[16];
        std::snprintf(ratio, sizeof ratio, "%.2f", reportRate / engineRate);
        bench::addSummaryLine(std::string("report ") + rule.name + ": " + bench::formatRate(reportRate) +
                              " games/s, engine: " + bench::formatRate(engineRate) + " games/s, ratio " + ratio);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    setSimulationDefaults(simParameters, disciplineMatrix);
    clearAllLineupsAndStats();
    resetRandom();
}

// Seconds of the best of `rounds` reports of the file.
double bestReport(const std::string& file, long long games, int jobs, int rounds) {
    CommandLine cmd;
    cmd.mode = CommandMode::Report;
    cmd.file = file;
    cmd.fileGiven = true;
    cmd.games = games;
    cmd.jobs = jobs;
    double best = 1e30;
    for (int round = 0; round < rounds; ++round) {
        std::ostringstream out, err;
        const auto t0 = std::chrono::steady_clock::now();
        if (RunReportPrinting(cmd, out, err) != 0) {
            std::fprintf(stderr, "bench: report failed: %s", err.str().c_str());
            return 1e30;
        }
        best = std::min(best, seconds(std::chrono::steady_clock::now() - t0));
    }
    return best;
}

// The OBF rule on the benchmark's lineups, over all fifteen pairings and
// over a single pairing (a-x): 120 chunks of games on one thread, 960 on
// every CPU (64 a thread on 15), so that the threads' start and the last
// chunks weigh little.
void scalingSummary() {
    InitKeywordFiles();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kb-bench-scaling-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const int cpus = platform::usableCpuCount();
    for (int pairings : {15, 1}) {
        bench::setUpLineups();
        bench::setRule(bench::kRules[0]);
        if (pairings == 1) {
            for (int k : {2, 3, 4, 5, 7, 8}) clearLineup(lineup(k));
        }
        const std::string file = (dir / "SCALING.INF").string();
        parameterFileName = file;
        if (!SaveParameterFile()) {
            std::fprintf(stderr, "bench: cannot write %s\n", file.c_str());
            break;
        }
        const long long games = 120 / pairings * kReportChunkGames;
        const double one = static_cast<double>(games) * pairings / bestReport(file, games, 1, 2);
        const double all = 8.0 * static_cast<double>(games) * pairings / bestReport(file, 8 * games, cpus, 3);
        char speedup[16];
        std::snprintf(speedup, sizeof speedup, "%.1f", all / one);
        bench::addSummaryLine(std::string("report jobs") + (pairings == 1 ? " (one pairing)" : "") + ": 1 -> " +
                              bench::formatRate(one) + " games/s, " + std::to_string(cpus) + " -> " +
                              bench::formatRate(all) + " games/s, speedup " + speedup + " (" +
                              std::to_string(cpus) + " cores)");
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    setSimulationDefaults(simParameters, disciplineMatrix);
    clearAllLineupsAndStats();
    resetRandom();
}

[[maybe_unused]] const bool registered = bench::registerSummary("tz-report", &reportSummary);
[[maybe_unused]] const bool registeredScaling = bench::registerSummary("tz-report-scaling", &scalingSummary);

}  // namespace
}  // namespace kb
