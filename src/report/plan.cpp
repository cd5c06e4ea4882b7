#include "report/plan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/platform.h"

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
std::string formatSeconds(double s, double budget) {
    std::string text;
    for (int digits = 2; digits <= 17; ++digits) {
        const int magnitude = s > 0 ? static_cast<int>(std::floor(std::log10(s))) : 0;
        text = platform::formatFixed(s, std::max(0, digits - 1 - magnitude));
        if (std::strtod(text.c_str(), nullptr) > budget) break;
    }
    return text + " s";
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
        // Only what the estimate puts far beyond the budget is refused; the
        // rest is tried, and the work meter decides.
        const bool fits = method != ReportMethod::Sim && p.estimate < kExactRefusalFactor * budget;
        p.method = fits ? PairingMethod::Exact : PairingMethod::Simulated;
        if (fits || method == ReportMethod::Sim) continue;
        if (!over.empty()) over += ", ";
        over += p.id.name() + " (about " + formatSeconds(p.estimate, budget) + ")";
    }
    return over;
}

}  // namespace kb
