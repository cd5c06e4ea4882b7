// The choice view ("Wahl"): which lineup of team 1 to field, on a screen of
// its own. It shows the expected points of a..e against x..z from the
// grid's current figures (exact cells marked), each lineup's weighted
// average, worst case and share in the equilibrium mix, the equilibrium's
// value, team 2's mix, and the best and the safest lineup. It only draws
// what it is handed; the caller computes the figures and redraws the main
// screen afterwards. No simulation runs while it waits.
#pragma once

#include <cstdint>
#include <optional>

#include "model/model.h"
#include "sim/decision.h"

namespace kb {

struct ChoiceCell {
    bool shown = false;  // the pairing is active and has figures
    double points = 0;   // team 1's expected points
    bool exact = false;
};

struct ChoiceViewData {
    bool team1Active[5] = {};
    bool team2Active[3] = {};
    ChoiceCell cells[5][3];
    ChoiceWeights weights = kEvenChoiceWeights;
    // When every active pairing has figures.
    std::optional<Decision> decision;
};

void DrawChoiceView(const ChoiceViewData& view);

// Lets the user type the weight of team-2 lineup j (1..3) in its place on
// the view: digits (at most two), Backspace, RETURN takes the value, ESC
// keeps the old one (nothing).
std::optional<std::int16_t> TypeChoiceWeight(int j, std::int16_t current);

}  // namespace kb
