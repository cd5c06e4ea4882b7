// The background simulation: one batch for the pairing with the fewest
// games, and a grid redraw every updateFrequency batches. With exact cells
// on, a pairing whose exact computation fits one step is computed instead
// and shown at once.
#pragma once

#include <optional>

#include "model/model.h"

namespace kb {

// Seconds of one core that an exact cell may cost, counted by the exact
// module's work meter: about one frame, so a step stays as short as a batch
// feels.
inline constexpr double kExactCellBudget = 0.020;

// Runs one step; returns whether a batch was played, a pairing looked at or
// a redraw made (false when there was nothing to do, so a wait may block
// briefly).
bool SchedulerStep();
// The pairing the next batch would play, or false when none. Pairings
// computed exactly are never played.
bool ChoosePairing(int& i, int& j);
// Plays one batch of gamesPerBatch games for pairing (i, j) on the
// program's random source, without any screen work.
void PlayBatch(int i, int j);

// Exact cells (the screen's --method exact and auto): each active pairing
// not looked at yet is computed exactly when that fits kExactCellBudget,
// else simulated. Off (the default): every pairing is simulated.
void UseExactCells(bool on);

// The exact figures of two lineups under the given parameters and matrix,
// when their computation completes within `budget` seconds of the exact
// module's work meter; nothing otherwise. The lineups are taken as stored:
// their draw tables are built here, on copies.
std::optional<ExactFigures> ExactFiguresWithin(const Lineup& team1, const Lineup& team2,
                                               const SimParameters& params, const DisciplineMatrix& matrix,
                                               double budget);

}  // namespace kb
