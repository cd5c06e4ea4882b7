// The optimiser's output as text, CSV or JSON: rank 0 the given lineup,
// ranks 1..K the best found, each with its row values, its players as the
// parameter file writes them, the objective and each opponent's expected
// points and win, draw and loss; then the search's figures. Objective and
// points have 9 decimals, percentages 6; only `seconds` depends on the
// machine and the number of threads. A search that is not certified has
// no gap (an empty field, null). The text fits 80 columns: each lineup's
// opponents stand one a line below it.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "model/model.h"
#include "optimise/objective.h"
#include "optimise/run.h"
#include "optimise/search.h"
#include "report/options.h"
#include "report/writers.h"

namespace kb {

// What a run found, with what it was asked.
struct OptimiseOutput : OptimiseFindings {
    std::string file;
    int lineup = 1;            // 1..8
    std::vector<int> against;  // lineup numbers, in the outcomes' order
    ObjectiveKind objective = ObjectiveKind::Points;
    VaryMode vary = VaryMode::Players;
    bool varyHardness = false;
    PointsRule points;
    ReportHeader header;  // the file, the method, the parameters, as the report's JSON gives them
};

// "a".."e", "x".."z" for lineups 1..8.
std::string LineupLetter(int k);
// "T high, balance", "none" when no bound is touched.
std::string TouchedBounds(const BoundTouches& touches, const char* separator);
// Where the lineup's goalkeeper or sweeper row is at or above its die, the
// line that says so ("T 28 >= TW=28: stops every shot: the model lets no
// chance in"); "" otherwise.
std::string DieWarning(const Lineup& lineup, const SimParameters& params);
// "branch and bound", "exhaustive", "hill climbing".
const char* SearchWayName(SearchWay way);
// Why a search ended early ("search budget used", "ESC", "a pairing over
// its budget"); "" when it ran to its end.
const char* EndReason(OptimiseEnd end);

void WriteOptimise(std::ostream& out, ReportFormat format, const OptimiseOutput& o);

}  // namespace kb
