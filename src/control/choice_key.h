// The main screen's "w" ("Wahl"): the grid's current figures as a choice
// of team 1's lineup, with the weights of x, y and z typed on the view.
#pragma once

#include "screen/choiceview.h"

namespace kb {

// The view's figures from the grid as it stands: exact cells, and the
// simulated ones with their standard errors; the decision when every
// active pairing has figures. Points: 3 a win, 1 a draw.
ChoiceViewData CurrentChoice();

// Shows the view; x, y and z type their weights (kept in choiceWeights
// unless the active lineups' weights would all be 0), any other key
// returns to the redrawn main screen.
void ChoiceCommand();

}  // namespace kb
