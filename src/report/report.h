// The headless report: the scenario read from the files, the plan of its
// pairings, the exact and simulated figures, and the rows as a table, CSV
// or JSON.
#pragma once

#include <iosfwd>

#include "report/options.h"
#include "report/result.h"

namespace kb {

// Runs the report (or the optimiser, or the sensitivity) and returns how
// it ended. Rows go to out, warnings and the progress line to err.
// progress: show a progress line on err (a terminal).
RunResult RunReport(const CommandLine& cmd, std::ostream& out, std::ostream& err, bool progress);

}  // namespace kb
