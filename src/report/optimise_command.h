// The optimiser as the report runs it: the scenario read, the space and
// the opposition formed from the options, the search run, the result
// written and, when asked, the best lineup saved into a slot of the file.
#pragma once

#include <iosfwd>

#include "report/options.h"

namespace kb {

// The exit status: 0, or 1 after an error line on err. progress: show the
// progress line on err.
int RunOptimise(const CommandLine& cmd, std::ostream& out, std::ostream& err, bool progress);

}  // namespace kb
