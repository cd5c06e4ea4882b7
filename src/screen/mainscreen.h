// The main screen: title, parameter line, lineup panels, the 5 x 3 results
// grid and the column totals.
#pragma once

#include "model/model.h"

namespace kb {

void DrawMainScreen();
void DrawParameterLine();
void DrawGridFrame();
void DrawLineupPanel(int i, int j);  // (i, 0) team-1 lineup i, (0, j) team-2 lineup j
void DrawGridCell(int i, int j);
void DrawPercentages(const PairingStats& stats);
void DrawColumnTotal(int j);

}  // namespace kb
