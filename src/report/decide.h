// The report's decision table (--decide): the rows of the report turned
// into each team's expected points against the other team's lineups, with
// the weights of --weights, and written as text, CSV or JSON.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "model/scenario.h"
#include "report/options.h"
#include "report/results.h"
#include "report/writers.h"
#include "sim/decision.h"

namespace kb {

// The error line when --weights names a lineup that is not active; "".
std::string CheckWeights(const Scenario& scenario, const DecideOptions& options, const std::string& file);

// The weights of a team's active lineups (team 1: a..e, 2: x..z), in
// their order: those --weights names, 0 for those it leaves out; all 1
// when it names none of the team.
std::vector<double> TeamWeights(const Scenario& scenario, const DecideOptions& options, int team);

// The expected points of every pairing of the rows (one per active
// pairing, in the report's order) as the decision's input.
DecisionInput DecisionInputOf(const Scenario& scenario, const std::vector<PairingResult>& rows,
                              const DecideOptions& options);

// The decision table. Text: figures with 4 decimals; CSV and JSON: exact
// figures with 6, simulated ones and standard errors with 4, mixes with 6.
void WriteDecision(std::ostream& out, ReportFormat format, const ReportHeader& header, const Decision& decision);

}  // namespace kb
