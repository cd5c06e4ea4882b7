// The input of a report: a scenario read from the parameter file and the
// matrix file alone (nothing of the screen program's state is read or
// changed), its lineups' draw tables built for its rule.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "model/scenario.h"
#include "report/result.h"

namespace kb {

// Fills scenario from the parameter file `file` ("-": standard input) and
// the matrix file given (else the one the parameter file names, found from
// the working directory or beside the parameter file, else the built-in
// matrix). Returns the error line for stderr, "" when the scenario is
// ready; warnings gets a line for each line of the parameter file that
// was passed over.
std::string LoadReportScenario(const std::string& file, const std::string& matrixFile, Scenario& scenario,
                               std::string& warnings);
// The same on a new scenario, the warnings written to `warnings`; no
// scenario and the failure when it could not be loaded.
struct LoadedScenario {
    std::unique_ptr<Scenario> scenario;
    RunResult failure;
};
LoadedScenario LoadReportScenario(const std::string& file, const std::string& matrixFile, std::ostream& warnings);

}  // namespace kb
