// Speed of the engine's runs of matches against the bare random draws they
// make.
//
// The lineups are a realistic set: hardness and extra points in several
// rows, a sweeper in most, five to nine field players. The draws of a match
// are counted by a pass through the draw hook that answers from the same
// generator, so the counted pass and the timed pass play the same matches.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "model/model.h"
#include "sim/random.h"
#include "sim/sim.h"
#include "support/draw_hook.h"
#include "support/sim_globals.h"
#include "bench_lineups.h"
#include "summary.h"

namespace kb {
namespace {

using bench::kRules;
using bench::Rule;
using bench::setRule;
using bench::setUpLineups;

constexpr int kBatch = 1000;

void prepare(int i, int j, bool obf) {
    buildDrawTable(team1(i), obf);
    buildDrawTable(team2(j), obf);
    stats(i, j).chances1 = chanceCount(team1(i).rowValues, team2(j).rowValues, false);
    stats(i, j).chances2 = chanceCount(team2(j).rowValues, team1(i).rowValues, false);
}

// Batch number b: kBatch matches of pairing b mod 15, as one run of the
// engine on the program's random source (as the scheduler plays them), or
// with every draw through the draw hook.
void playBatch(long b, bool obf, bool throughHook = false) {
    const int pairing = static_cast<int>(b % 15);
    const int i = pairing / 3 + 1, j = pairing % 3 + 1;
    prepare(i, j, obf);
    PairingSetup setup = makePairingSetup(team1(i), team2(j), simParameters, disciplineMatrix);
    setup.obfRule = obf;
    MatchTally tally;
    if (throughHook)
        playMatchesThroughHook(setup, tally, kBatch);
    else
        playMatches(setup, randomState, tally, kBatch);
    addTally(stats(i, j), tally);
}

// `batches` batches, cycling over the fifteen pairings.
void playBatches(long batches, bool obf, bool throughHook = false) {
    for (long b = 0; b < batches; ++b) playBatch(b, obf, throughHook);
}

class CountingHook : public DrawHook {
public:
    int16 draw(int16 n) override {
        ++count;
        return static_cast<int16>(randomBelow(static_cast<std::uint32_t>(n)) + 1);
    }
    long long count = 0;
};

// The draws that `batches` batches make from the current random state.
long long countDraws(long batches, bool obf) {
    CountingHook hook;
    DrawHook* previous = setDrawHook(&hook);
    playBatches(batches, obf, true);
    setDrawHook(previous);
    return hook.count;
}

// The draw-only loop: `draws` calls of drawUniform with the die product.
void drawOnly(long long draws) {
    int16 n = static_cast<int16>(simParameters.goalkeeperDie * simParameters.sweeperDie);
    benchmark::DoNotOptimize(n);
    std::uint32_t sink = 0;
    for (long long k = 0; k < draws; ++k) sink += static_cast<std::uint32_t>(drawUniform(n));
    benchmark::DoNotOptimize(sink);
}

void BM_Match(benchmark::State& state) {
    const Rule& rule = kRules[state.range(0)];
    setUpLineups();
    setRule(rule);
    resetRandom();
    const long long draws = countDraws(60, rule.obf);
    long batches = 0;
    for (auto _ : state) {
        playBatch(batches, rule.obf);
        ++batches;
    }
    state.SetItemsProcessed(batches * kBatch);
    state.counters["draws/match"] = static_cast<double>(draws) / (60.0 * kBatch);
    state.SetLabel(std::string("match ") + rule.name);
}
BENCHMARK(BM_Match)->Arg(0)->Arg(1);

void BM_DrawsOnly(benchmark::State& state) {
    const Rule& rule = kRules[state.range(0)];
    setUpLineups();
    setRule(rule);
    resetRandom();
    const long long perBatch = countDraws(60, rule.obf) / 60;
    long batches = 0;
    for (auto _ : state) {
        drawOnly(perBatch);
        ++batches;
    }
    state.SetItemsProcessed(batches * kBatch);  // matches' worth of draws
    state.counters["draws/match"] = static_cast<double>(perBatch) / kBatch;
    state.SetLabel(std::string("draws only ") + rule.name);
}
BENCHMARK(BM_DrawsOnly)->Arg(0)->Arg(1);

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The summary: the same matches timed with and without the match around
// their draws, back to back in each round. The rates are the medians of the
// rounds and the ratio the median of the rounds' ratios, so that a round
// disturbed by the machine's other work does not decide them.
void simSummary() {
    using Clock = std::chrono::steady_clock;
    constexpr long kBatches = 300;  // 300,000 matches a round
    constexpr int kRounds = 11;
    for (const Rule& rule : kRules) {
        setUpLineups();
        setRule(rule);
        resetRandom();
        const long long draws = countDraws(kBatches, rule.obf);
        std::vector<double> matchTimes, drawTimes, ratios;
        for (int round = 0; round < kRounds; ++round) {
            setUpLineups();
            setRule(rule);
            resetRandom();
            auto t0 = Clock::now();
            playBatches(kBatches, rule.obf);
            auto t1 = Clock::now();
            drawOnly(draws);
            auto t2 = Clock::now();
            matchTimes.push_back(seconds(t1 - t0));
            drawTimes.push_back(seconds(t2 - t1));
            ratios.push_back(seconds(t2 - t1) / seconds(t1 - t0));
        }
        const double matches = static_cast<double>(kBatches) * kBatch;
        const double matchRate = matches / bench::median(matchTimes);
        const double drawRate = matches / bench::median(drawTimes);
        char ratio[16];
        std::snprintf(ratio, sizeof ratio, "%.2f", bench::median(ratios));
        char perMatch[16];
        std::snprintf(perMatch, sizeof perMatch, "%.1f", static_cast<double>(draws) / matches);
        std::printf("sim %s: %s draws per match\n", rule.name, perMatch);
        bench::addSummaryLine(std::string("match ") + rule.name + ": " + bench::formatRate(matchRate) +
                              " matches/s, draws-only: " + bench::formatRate(drawRate) + " matches/s, ratio " +
                              ratio + " (medians of " + std::to_string(kRounds) + " rounds)");
    }
    setSimulationDefaults(simParameters, disciplineMatrix);
    clearAllLineupsAndStats();
    resetRandom();
}

[[maybe_unused]] const bool registered = bench::registerSummary("sim", &simSummary);

}  // namespace
}  // namespace kb
