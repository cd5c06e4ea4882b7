#include "report/exactcalls.h"

namespace kb {

ExactSides PrepareExactSides(const Scenario& scenario) {
    ExactSides out;
    out.scenario = &scenario;
    for (int k = 1; k <= 8; ++k)
        if (scenario.lineup(k).active())
            out.sides[static_cast<std::size_t>(k - 1)] =
                prepareExactSide(scenario.lineup(k), scenario.parameters, scenario.matrix);
    return out;
}

namespace {

const ExactSide& sideOf(const ExactSides& sides, int lineupNumber) {
    return sides.sides[static_cast<std::size_t>(lineupNumber - 1)];
}

}  // namespace

double ExactCost(const ExactSides& sides, PairingId id) {
    return exactCostEstimate(sideOf(sides, id.lineup1()), sideOf(sides, id.lineup2()), sides.scenario->parameters);
}

std::optional<ExactResult> ComputeExact(const ExactSides& sides, PairingId id, double budget) {
    return exactPairingWithin(sideOf(sides, id.lineup1()), sideOf(sides, id.lineup2()), sides.scenario->parameters,
                              budget);
}

}  // namespace kb
