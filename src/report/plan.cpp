#include "report/plan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/platform.h"
#include "report/messages.h"

namespace kb {

namespace {

bool anyActive(const Scenario& s, int first, int last) {
    for (int k = first; k <= last; ++k)
        if (s.lineup(k).active()) return true;
    return false;
}

// An estimate over the budget for a message: two significant digits, more
// where that would not show it above the budget (0.0012 against 0.001,
// 1.004 against 1).

}  // namespace

RunResult CheckActiveLineups(const Scenario& s, const std::string& file) {
    const bool one = anyActive(s, 1, 5), two = anyActive(s, 6, 8);
    if (one && two) return RunResult::done();
    return RunResult::failed(report_messages::noActivePairing(file, !one && !two ? 0 : one ? 2 : 1));
}

PairingPlan PlanPairings(const Scenario& s) {
    PairingPlan plan;
    for (int i = 1; i <= 5; ++i) {
        if (!s.team1(i).active()) continue;
        for (int j = 1; j <= 3; ++j)
            if (s.team2(j).active()) plan.pairings.push_back({PairingId::of(i, j)});
    }
    return plan;
}

std::string ChooseMethods(PairingPlan& plan, ReportMethod method, double budget) {
    std::string over;
    for (PlannedPairing& p : plan.pairings) {
        // Only what the estimate puts far beyond the budget is refused; the
        // rest is tried, and the work meter decides.
        const bool fits = method != ReportMethod::Sim && p.estimate < kExactRefusalFactor * budget;
        p.method = fits ? PairingMethod::Exact : PairingMethod::Simulated;
        if (fits || method == ReportMethod::Sim) continue;
        if (!over.empty()) over += ", ";
        over += report_messages::pairingOverBudget(p.id.name(), p.estimate, budget);
    }
    return over;
}

}  // namespace kb
