// The probability tests of a match, on the current simulation parameters.
#include <cstdint>

#include "sim/match_internal.h"
#include "sim/sim.h"

namespace kb {

using sim_detail::SeamSource;

bool shotScores(int16 goalkeeperValue, int16 sweeperValue) {
    SeamSource draw;
    const sim_detail::Defence d =
        sim_detail::makeDefence(sim_detail::currentRules(), goalkeeperValue, sweeperValue, false);
    // Plays a single chance, so the goal count serves as a yes or no.
    return sim_detail::chanceGoals(draw, 1, d) > 0;
}

bool penaltyScores(int16 goalkeeperValue) {
    SeamSource draw;
    return sim_detail::penaltyScores(draw, sim_detail::currentRules(), goalkeeperValue);
}

int16 countPenalties(int16 hardness) {
    SeamSource draw;
    const sim_detail::Bound given =
        sim_detail::makeBound(sim_detail::kPercentRange, sim_detail::currentRules().penaltyPercent, false);
    return static_cast<int16>(sim_detail::penaltiesGiven(draw, given, hardness));
}

bool redCardTest(int16 hardnessTotal) {
    // Formed in 32 bits because the product can pass the 16-bit range: 4000 x 10 is 40000.
    const std::int32_t threshold = static_cast<std::int32_t>(simParameters.redCardRate) * hardnessTotal;
    // The threshold counts in ten-thousandths: rate 50 at hardness 4 gives 200, a 2% chance. At
    // hardness 0 the draw, which starts at 1, cannot pass. un3Side in exact.cpp mirrors this test
    // and must change with it.
    return drawUniform(10000) <= threshold;
}

}  // namespace kb
