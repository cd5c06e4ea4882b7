#include "report/exactcalls.h"

namespace kb {

ExactSides PrepareExactSides(const Scenario& scenario) { return ExactSides{&scenario}; }

double ExactCost(const ExactSides& sides, PairingId id) {
    const Scenario& s = *sides.scenario;
    return exactCostEstimate(s.lineup(id.lineup1()), s.lineup(id.lineup2()), s.parameters, s.matrix);
}

ExactResult ComputeExact(const ExactSides& sides, PairingId id) {
    const Scenario& s = *sides.scenario;
    return exactPairing(s.lineup(id.lineup1()), s.lineup(id.lineup2()), s.parameters, s.matrix);
}

}  // namespace kb
