// The background simulation: one batch for the pairing with the fewest
// games, and a grid redraw every updateFrequency batches.
#pragma once

namespace kb {

// Runs one step; returns whether a batch was played or a redraw made (false
// when there was nothing to do, so a wait may block briefly).
bool SchedulerStep();
// The pairing the next step would play, or false when none.
bool ChoosePairing(int& i, int& j);
// Plays one batch of gamesPerBatch games for pairing (i, j) on the
// program's random source, without any screen work.
void PlayBatch(int i, int j);

}  // namespace kb
