// The report as main runs it: the run's error after its warnings on err;
// the exit status.
#pragma once

#include <ostream>

#include "report/report.h"

namespace kb {

inline int RunReportPrinting(const CommandLine& cmd, std::ostream& out, std::ostream& err) {
    const RunResult r = RunReport(cmd, out, err, false);
    err << r.error;
    return r.status;
}

}  // namespace kb
