// Speed of one match against the bare random draws it makes.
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

#include "control/model.h"
#include "sim/random.h"
#include "sim/sim.h"
#include "summary.h"

namespace kb {
namespace {

constexpr int kBatch = 1000;

struct Figures {
    int goalkeeper, sweeper;
    std::vector<int> v, m, s;
    int hardness[5];
    int extra[5];
};

Lineup build(const Figures& figures) {
    Lineup l;
    clearLineup(l);
    l.goalkeeper = static_cast<int16>(figures.goalkeeper);
    l.sweeper = static_cast<int16>(figures.sweeper);
    const std::vector<int>* field[3] = {&figures.v, &figures.m, &figures.s};
    for (int r = 3; r <= 5; ++r)
        for (int slot = 1; slot <= kSlotsPerRow; ++slot) {
            const auto& players = *field[r - 3];
            l.player(r, slot) = static_cast<int16>(slot <= static_cast<int>(players.size()) ? players[slot - 1] : -1);
        }
    for (int r = 1; r <= 5; ++r) {
        l.hardness[r] = static_cast<int16>(figures.hardness[r - 1]);
        l.extraPoints[r] = static_cast<int16>(figures.extra[r - 1]);
        l.hardness.total = static_cast<int16>(l.hardness.total + figures.hardness[r - 1]);
        l.extraPoints.total = static_cast<int16>(l.extraPoints.total + figures.extra[r - 1]);
    }
    recomputeRowValues(l);
    return l;
}

void setUpLineups() {
    setSimulationDefaults();
    clearAllLineupsAndStats();
    const Figures lineupFigures[8] = {
        // Team 1, a..e.
        {14, 6, {7, 7, 6}, {9, 9, 8}, {11, 10, 10}, {0, 1, 2, 1, 1}, {0, 0, 2, 0, 2}},
        {12, -1, {8, 8, 7, 7}, {9, 8, 8}, {12, 11, 10}, {0, 0, 3, 2, 1}, {0, 0, 0, 2, 0}},
        {15, 5, {7, 7, 6}, {8, 8, 8}, {13, 12, 11}, {0, 1, 1, 1, 1}, {1, 0, 0, 0, 2}},
        {11, 8, {10, 10}, {9, 9, 9}, {14, 13}, {0, 0, 4, 0, 2}, {2, 0, 0, 1, 0}},
        {13, 7, {6, 6, 6, 6}, {7, 7, 7}, {13, 12}, {1, 2, 1, 1, 1}, {0, 0, 0, 0, 0}},
        // Team 2, x..z.
        {13, 6, {8, 8, 8}, {9, 9, 9}, {12, 11, 10}, {0, 0, 2, 2, 1}, {0, 0, 0, 0, 2}},
        {12, -1, {9, 9, 9, 9}, {8, 8, 8}, {12, 11}, {0, 0, 3, 1, 0}, {0, 0, 1, 0, 0}},
        {12, 9, {9, 9}, {10, 10}, {13, 12, 12}, {1, 1, 2, 2, 2}, {0, 2, 0, 0, 0}},
    };
    for (int k = 1; k <= 8; ++k) lineup(k) = build(lineupFigures[k - 1]);
}

struct Rule {
    const char* name;
    bool obf;
};
constexpr Rule kRules[2] = {{"OBF", true}, {"UN3", false}};

// OBF with extra time and shoot-out on; UN3 with both off.
void setRule(const Rule& rule) {
    simParameters.obfRule = rule.obf;
    simParameters.extraTime = rule.obf;
    simParameters.shootout = rule.obf;
}

void prepare(int i, int j, bool obf) {
    buildDrawTable(team1(i), obf);
    buildDrawTable(team2(j), obf);
    stats(i, j).chances1 = chanceCount(team1(i).rowValues, team2(j).rowValues, false);
    stats(i, j).chances2 = chanceCount(team2(j).rowValues, team1(i).rowValues, false);
}

// Batch number b: kBatch matches of pairing b mod 15.
void playBatch(long b, bool obf) {
    const int pairing = static_cast<int>(b % 15);
    const int i = pairing / 3 + 1, j = pairing % 3 + 1;
    prepare(i, j, obf);
    for (int g = 0; g < kBatch; ++g) playMatch(i, j, obf);
}

// `batches` batches, cycling over the fifteen pairings.
void playBatches(long batches, bool obf) {
    for (long b = 0; b < batches; ++b) playBatch(b, obf);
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
    playBatches(batches, obf);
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

// Two significant digits in the short exponent form: 8.1e6.
std::string rate(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1e", v);
    std::string text = buf;
    const std::size_t e = text.find('e');
    if (e == std::string::npos) return text;
    std::string exponent = text.substr(e + 1);
    const bool negative = !exponent.empty() && exponent[0] == '-';
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) exponent.erase(0, 1);
    const std::size_t digit = exponent.find_first_not_of('0');
    exponent = digit == std::string::npos ? "0" : exponent.substr(digit);
    return text.substr(0, e + 1) + (negative ? "-" : "") + exponent;
}

// The summary: the same matches timed with and without the match around
// their draws; the best of five rounds of each.
void simSummary() {
    using Clock = std::chrono::steady_clock;
    constexpr long kBatches = 300;  // 300,000 matches a round
    for (const Rule& rule : kRules) {
        setUpLineups();
        setRule(rule);
        resetRandom();
        const long long draws = countDraws(kBatches, rule.obf);
        double bestMatch = 1e30, bestDraws = 1e30;
        for (int round = 0; round < 5; ++round) {
            setUpLineups();
            setRule(rule);
            resetRandom();
            auto t0 = Clock::now();
            playBatches(kBatches, rule.obf);
            auto t1 = Clock::now();
            drawOnly(draws);
            auto t2 = Clock::now();
            bestMatch = std::min(bestMatch, seconds(t1 - t0));
            bestDraws = std::min(bestDraws, seconds(t2 - t1));
        }
        const double matches = static_cast<double>(kBatches) * kBatch;
        const double matchRate = matches / bestMatch, drawRate = matches / bestDraws;
        char ratio[16];
        std::snprintf(ratio, sizeof ratio, "%.2f", matchRate / drawRate);
        char perMatch[16];
        std::snprintf(perMatch, sizeof perMatch, "%.1f", static_cast<double>(draws) / matches);
        std::printf("sim %s: %s draws per match\n", rule.name, perMatch);
        bench::addSummaryLine(std::string("match ") + rule.name + ": " + rate(matchRate) +
                              " matches/s, draws-only: " + rate(drawRate) + " matches/s, ratio " + ratio);
    }
    setSimulationDefaults();
    clearAllLineupsAndStats();
    resetRandom();
}

[[maybe_unused]] const bool registered = bench::registerSummary("sim", &simSummary);

}  // namespace
}  // namespace kb
