#include "report/plan.h"

#include "platform/platform.h"

namespace kb {

namespace {

bool anyActive(const Scenario& s, int first, int last) {
    for (int k = first; k <= last; ++k)
        if (s.lineup(k).active()) return true;
    return false;
}

// A number of seconds for a message: two significant digits, at least one
// decimal below 10 s.
std::string formatSeconds(double s) {
    if (s < 10) return platform::formatFixed(s, s < 1 ? 2 : 1) + " s";
    return platform::formatFixed(s, 0) + " s";
}

}  // namespace

int TeamWithoutActiveLineup(const Scenario& s) {
    const bool one = anyActive(s, 1, 5), two = anyActive(s, 6, 8);
    if (one && two) return -1;
    if (!one && !two) return 0;
    return one ? 2 : 1;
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
        const bool fits = method != ReportMethod::Sim && p.estimate <= budget;
        p.method = fits ? PairingMethod::Exact : PairingMethod::Simulated;
        if (fits || method == ReportMethod::Sim) continue;
        if (!over.empty()) over += ", ";
        over += p.id.name() + " (about " + formatSeconds(p.estimate) + ")";
    }
    return over;
}

}  // namespace kb
