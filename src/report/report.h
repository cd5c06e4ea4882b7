// The headless report: the scenario read from the files, the plan of its
// pairings, the exact and simulated figures, and the rows as a table, CSV
// or JSON.
#pragma once

#include <iosfwd>

#include "report/options.h"

namespace kb {

// Runs the report; returns the exit status. Rows go to out, errors and
// progress to err. progress: show a progress line on err (a terminal).
int RunReport(const CommandLine& cmd, std::ostream& out, std::ostream& err, bool progress);

}  // namespace kb
