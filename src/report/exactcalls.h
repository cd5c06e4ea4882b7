// The report's one door to the exact module: the sides of a scenario
// prepared once, then the cost estimate and the figures of its pairings.
#pragma once

#include <optional>

#include <array>

#include "exact/exact.h"
#include "model/scenario.h"
#include "report/pairing.h"

namespace kb {

// The active lineups of one scenario, each prepared once for every pairing
// it plays in. The scenario's lineups carry their draw tables and outlive
// this value.
struct ExactSides {
    const Scenario* scenario = nullptr;
    std::array<ExactSide, 8> sides;  // by lineup number 1..8; empty when inactive
};

ExactSides PrepareExactSides(const Scenario& scenario);
double ExactCost(const ExactSides& sides, PairingId id);
// The pairing's figures, or nullopt when computing them would take more
// than `budget` seconds (the exact module's own count of its work).
std::optional<ExactResult> ComputeExact(const ExactSides& sides, PairingId id, double budget);

}  // namespace kb
