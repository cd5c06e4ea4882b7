// The headless report against the bare engine: the same lineups, the same
// rule, games per second of each. The report reads its parameter file and
// runs the scheduler's choice of pairing between batches; the engine loop
// only plays the batches.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "bench_lineups.h"
#include "model/model.h"
#include "control/report.h"
#include "files/keywordfile.h"
#include "files/loadsave.h"
#include "sim/random.h"
#include "sim/sim.h"
#include "summary.h"

namespace kb {
namespace {

constexpr long long kGamesPerPairing = 20000;  // 300,000 games a round

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }


// kGamesPerPairing games for each of the fifteen pairings, batch by batch.
void engineLoop(bool obf) {
    const int batch = simParameters.gamesPerBatch;
    for (long long done = 0; done < kGamesPerPairing; done += batch)
        for (int i = 1; i <= 5; ++i)
            for (int j = 1; j <= 3; ++j) {
                buildDrawTable(team1(i), obf);
                buildDrawTable(team2(j), obf);
                stats(i, j).chances1 = chanceCount(team1(i).rowValues, team2(j).rowValues, false);
                stats(i, j).chances2 = chanceCount(team2(j).rowValues, team1(i).rowValues, false);
                for (int g = 0; g < batch; ++g) playMatch(i, j, obf);
            }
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

        double bestEngine = 1e30, bestReport = 1e30;
        for (int round = 0; round < 5; ++round) {
            bench::setUpLineups();
            bench::setRule(rule);
            simParameters.gamesPerBatch = 1000;
            resetRandom();
            auto t0 = Clock::now();
            engineLoop(rule.obf);
            auto t1 = Clock::now();
            std::ostringstream out, err;
            if (RunReport(cmd, out, err, false) != 0) {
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
    setSimulationDefaults();
    clearAllLineupsAndStats();
    resetRandom();
}

[[maybe_unused]] const bool registered = bench::registerSummary("tz-report", &reportSummary);

}  // namespace
}  // namespace kb
