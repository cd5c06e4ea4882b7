// One question for the match model as a value: the eight lineups, the
// simulation parameters and the discipline matrix a computation reads, and
// the name of the file that matrix came from. Unlike the program-wide state
// of model.h a scenario belongs to whoever holds it, so that several can be
// evaluated in one process.
#pragma once

#include <string>

#include "model/model.h"

namespace kb {

struct Scenario {
    Lineup lineups[8];  // 1..5 team 1 (a..e), 6..8 team 2 (x..z); use lineup(k)
    SimParameters parameters;
    DisciplineMatrix matrix;
    std::string matrixFile;  // the file the matrix was read from; "" the built-in one
    ChoiceWeights choiceWeights = kEvenChoiceWeights;

    Lineup& lineup(int k) { return lineups[k - 1]; }
    const Lineup& lineup(int k) const { return lineups[k - 1]; }
    const Lineup& team1(int i) const { return lineups[i - 1]; }
    const Lineup& team2(int j) const { return lineups[4 + j]; }
};

}  // namespace kb
