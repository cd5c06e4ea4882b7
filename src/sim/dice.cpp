// The probability tests of a match, on the current simulation parameters.
#include <cstdint>

#include "sim/match_internal.h"
#include "sim/sim.h"

namespace kb {

bool shotScores(int16 goalkeeperValue, int16 sweeperValue) {
    SeamDraws draw;
    return sim_detail::shotGoals(draw, sim_detail::currentRules(), 1, goalkeeperValue, sweeperValue) > 0;
}

bool penaltyScores(int16 goalkeeperValue) {
    SeamDraws draw;
    return sim_detail::penaltyScores(draw, sim_detail::currentRules(), goalkeeperValue);
}

int16 countPenalties(int16 hardness) {
    SeamDraws draw;
    return static_cast<int16>(sim_detail::countPenalties(draw, sim_detail::currentRules(), hardness));
}

bool redCardTest(int16 hardnessTotal) {
    const std::int32_t threshold = static_cast<std::int32_t>(simParameters.redCardRate) * hardnessTotal;
    return drawUniform(10000) <= threshold;
}

}  // namespace kb
