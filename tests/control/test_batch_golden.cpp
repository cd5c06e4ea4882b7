// Recorded results of the scheduler's batches: the screen program's runs,
// pairing chosen after pairing, must keep their results and the random
// state exactly as recorded.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

#include "control/scheduler.h"
#include "model/model.h"
#include "sim/golden_lineups.h"
#include "sim/sim.h"

namespace kb {
namespace {

// One set of rules with the outcome it must reproduce. The test resets the global model, applies
// the rules, plays 24 batches over three lineups against two, then compares the six records and
// the final random state.
struct BatchCase {
    bool obf, extraTime, shootout;
    int penaltyMissPercent;
    // Indexed by lineup number less one: stats(3, 2) is compared with recorded[2][1].
    PairingStats recorded[3][2];
    // The state after the last batch, which can reveal a changed number of draws even where the
    // records still agree.
    std::uint64_t state;
};

using support::recordLine;

// clang-format off
const BatchCase kCases[] = {
    {true, true, true, 6,
     {{{2800, 2390, 0, 410, 5, 2, 8634, 4306}, {2800, 1818, 0, 982, 12, 6, 12888, 10144}},
      {{2800, 1264, 0, 1536, 2, 3, 3896, 4758}, {2800, 552, 0, 2248, 6, 11, 7374, 13044}},
      {{2800, 2592, 0, 208, 7, 1, 11281, 3989}, {2800, 2630, 0, 170, 17, 1, 16716, 4764}}}, 0x8274c7c668b62531ull},
    {false, true, false, 0,
     {{{2800, 2210, 170, 420, 5, 2, 8674, 4422}, {2800, 1614, 91, 1095, 12, 6, 12776, 10669}},
      {{2800, 1119, 329, 1352, 2, 3, 3994, 4735}, {2800, 594, 97, 2109, 6, 11, 7602, 12883}},
      {{2800, 2437, 85, 278, 7, 1, 11383, 4325}, {2800, 2488, 33, 279, 17, 1, 16923, 5728}}}, 0xc7ac2e716a3d286cull},
};
// clang-format on

class BatchGolden : public ::testing::Test {
protected:
    // The test writes to globals, so they are put back here, also when an ASSERT ends the test
    // early.
    void TearDown() override {
        setSimulationDefaults(simParameters, disciplineMatrix);
        clearAllLineupsAndStats();
        screenRandom = random_detail::stateFromSeed(kDefaultSeed);
    }
};

TEST_F(BatchGolden, ChosenBatchesAsRecorded) {
    for (const BatchCase& c : kCases) {
        const char* name = c.obf ? "OBF" : "UN3";
        // Each case starts afresh, and the order matters: defaults come before the case's rules
        // and clearing before the lineups, or the resets would wipe them.
        setSimulationDefaults(simParameters, disciplineMatrix);
        clearAllLineupsAndStats();
        screenRandom = random_detail::stateFromSeed(kDefaultSeed);
        simParameters.obfRule = c.obf;
        simParameters.extraTime = c.extraTime;
        simParameters.shootout = c.shootout;
        simParameters.penaltyMissPercent = static_cast<int16>(c.penaltyMissPercent);
        simParameters.gamesPerBatch = 700;
        team1(1) = test::build(test::kFigures[1]);
        team1(2) = test::build(test::kFigures[3]);
        team1(3) = test::build(test::kFigures[8]);
        team2(1) = test::build(test::kFigures[6]);
        team2(2) = test::build(test::kFigures[7]);
        // 24 batches of 700 games make 16800, which the recorded choices spread evenly: 2800
        // games, or four batches, for each of the six pairings.
        for (int b = 0; b < 24; ++b) {
            int i = 0, j = 0;
            ASSERT_TRUE(ChoosePairing(i, j)) << name;
            PlayBatch(i, j);
        }
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 2; ++j)
                EXPECT_EQ(stats(i, j), c.recorded[i - 1][j - 1])
                    << name << " pairing " << i << "," << j << ": " << recordLine(stats(i, j));
        // Printed on a mismatch in the form of the literals in kCases; the text takes 21
        // characters and the terminator.
        char state[32];
        std::snprintf(state, sizeof state, "0x%016" PRIx64 "ull", screenRandom.state);
        EXPECT_EQ(screenRandom.state, c.state) << name << ": " << state;
    }
}

}  // namespace
}  // namespace kb
