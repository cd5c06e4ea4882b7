// The background simulation: one batch for the pairing with the fewest
// games, and a grid redraw every updateFrequency batches. With exact cells
// on (control/exact_cells.h), each step also hands the pairings not looked
// at yet to the workers and shows the exact figures that have arrived; a
// pairing is simulated until its figures are there.
#pragma once

#include "model/model.h"
#include "sim/random.h"

namespace kb {

// Runs one step; returns whether a batch was played, a pairing looked at or
// a redraw made (false when there was nothing to do, so a wait may block
// briefly).
bool SchedulerStep();
// The screen program's random source: the same fixed start at every
// program start (constant-initialised), never reseeded.
extern RandomState screenRandom;
// The pairing the next batch would play, or false when none. Pairings
// computed exactly are never played.
bool ChoosePairing(int& i, int& j);
// Plays one batch of gamesPerBatch games for pairing (i, j) on
// screenRandom, without any screen work.
void PlayBatch(int i, int j);

}  // namespace kb
