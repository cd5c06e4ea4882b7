// Where a point helps (--sensitivity L): the exact change of lineup L's
// objective against the other team's active lineups when one player of a
// row gains or loses a point, row by row, sorted by the gain. With the
// total kept (--total, the lineup's own) the point comes from, or goes to,
// the other row where that costs least or helps most.
#pragma once

#include <iosfwd>
#include <optional>

#include "model/model.h"
#include "report/options.h"
#include "report/result.h"

namespace kb {

// The lineup with one point more (delta +1) or less (-1) in row 1..5, as
// the editor's figures allow (0..99 a player): the goalkeeper, the
// sweeper, or in rows V, M and S the first of the weakest players (+1) or
// the last of the strongest (-1), so that players formed from row values
// stay in the editor's order. Nothing when the row has no such player or
// the lineup would be empty.
std::optional<Lineup> WithPoint(const Lineup& lineup, int row, int delta);

// How the run ended: status 2 for a weight of an empty lineup or a total
// that is not the lineup's own; warnings go to err.
RunResult RunSensitivity(const CommandLine& cmd, std::ostream& out, std::ostream& err);

}  // namespace kb
