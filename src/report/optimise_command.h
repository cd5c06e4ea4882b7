// The optimiser as the report runs it: the scenario read, the space and
// the opposition formed from the options, the search run, the result
// written and, when asked, the best lineup saved into a slot of the file.
#pragma once

#include <iosfwd>

#include "report/options.h"
#include "report/result.h"

namespace kb {

// How the run ended; warnings and the progress line (progress: shown) go
// to err.
RunResult RunOptimise(const CommandLine& cmd, std::ostream& out, std::ostream& err, bool progress);

}  // namespace kb
