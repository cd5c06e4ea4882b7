// The points of a win, a draw and a defeat for the expected points (a win
// after extra time or a shoot-out is a win).
#pragma once

namespace kb {

struct PointsRule {
    double win = 3, draw = 1, loss = 0;
};

}  // namespace kb
