// The main screen's "o": the best lineup for one slot against the other
// team's active lineups, searched while the screen stays answerable, and
// put into a slot as the lineup editor would put it.
#pragma once

namespace kb {

// Asks which lineup to optimise and which slot receives the result, runs
// the search (rows, expected points, the default budget) one batch of
// evaluations per step, with its progress on the prompt rows; ESC ends
// it early and keeps the best lineup found so far.
void OptimiseCommand();

}  // namespace kb
