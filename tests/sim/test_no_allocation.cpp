// A match allocates nothing: the global allocation functions of this test
// program count their calls.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "sim/helpers.h"
#include "sim/scores.h"
#include "sim/sim.h"
#include "support/sim_globals.h"

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
// Out of line: inlined, GCC takes the free of a pointer from this operator
// new for a mismatched pair.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace kb {
namespace {

using test::makeLineup;
using test::rows;

TEST(MatchAllocation, NoneUnderEitherRule) {
    setSimulationDefaults(simParameters, disciplineMatrix);
    clearAllLineupsAndStats();
    simParameters.extraTime = true;
    simParameters.shootout = true;
    simParameters.penaltyMissPercent = 5;
    team1(1) = makeLineup({12, 6, {8, 8, 7}, {9, 9, 8}, {11, 10, 10}}, rows(1, 1, 2, 1, 1));
    team2(1) = makeLineup({13, -1, {9, 9, 9, 9}, {8, 8, 8}, {12, 11}}, rows(0, 0, 3, 2, 1));
    for (bool obf : {true, false}) {
        buildDrawTable(team1(1), obf);
        buildDrawTable(team2(1), obf);
        stats(1, 1).chances1 = chanceCount(team1(1).rowValues, team2(1).rowValues, false);
        stats(1, 1).chances2 = chanceCount(team2(1).rowValues, team1(1).rowValues, false);
        PairingSetup setup = makePairingSetup(team1(1), team2(1), simParameters, disciplineMatrix);
        setup.obfRule = obf;
        RandomState random = randomState;
        MatchTally tally, scored;
        auto scores = std::make_unique<ScoreCounts>();  // made before the run
        const long before = g_allocations.load();
        for (int g = 0; g < 20000; ++g) playMatch(1, 1, obf);
        playMatches(setup, random, tally, 20000);  // a run, as the scheduler and the report play
        playMatches(setup, random, scored, 20000, scores.get());  // and with its scores counted
        EXPECT_EQ(g_allocations.load(), before) << (obf ? "OBF" : "UN3");
        EXPECT_EQ(tally.games, 20000);
        EXPECT_EQ(scores->list(ScorePhase::Regular).empty(), false);
    }
    EXPECT_EQ(stats(1, 1).games, 40000);
    setSimulationDefaults(simParameters, disciplineMatrix);
    clearAllLineupsAndStats();
    resetRandom();
}

}  // namespace
}  // namespace kb
