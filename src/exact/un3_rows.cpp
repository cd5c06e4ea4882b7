// UN3: the joint regular-time and extra-time law of each row of a side.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "exact/sides_internal.h"
#include "exact/un3.h"
#include "sim/rules.h"

namespace kb::exact_detail {

namespace {

// The row after one more player of value v who is sent off with chance p:
// the regular value loses what he did not play, the extra-time value (while
// extra time is on) all of him.
bool addPlayer(RowLaw& law, int r, int v, double p, bool extraTime, WorkMeter& meter) {
    const Dist loss = lossDist(r, v);
    const int etLoss = extraTime ? v : 0;
    RowLaw next;
    next.regLo = law.regLo - loss.hi();
    next.etLo = law.etLo - etLoss;
    next.regN = law.regN + loss.hi();
    next.etN = law.etN + etLoss;
    if (!meter.hold(static_cast<std::size_t>(next.regN) * static_cast<std::size_t>(next.etN)) ||
        !meter.spend(kPlayerStep * static_cast<double>(law.regN) * law.etN * (static_cast<double>(loss.p.size()) + 1)))
        return false;
    next.p.assign(static_cast<std::size_t>(next.regN) * static_cast<std::size_t>(next.etN), 0.0);
    auto at = [&next](int reg, int et) -> double& { return next.at(reg - next.regLo, et - next.etLo); };
    for (int e = 0; e < law.etN; ++e)
        for (int g = 0; g < law.regN; ++g) {
            const double q = law.at(g, e);
            if (q == 0) continue;
            const int reg = law.regLo + g, et = law.etLo + e;
            at(reg, et) += q * (1 - p);
            for (std::size_t k = 0; k < loss.p.size(); ++k)
                at(reg - loss.lo - static_cast<int>(k), et - etLoss) += q * p * loss.p[k];
        }
    next.nonzero = static_cast<int>(std::count_if(next.p.begin(), next.p.end(), [](double x) { return x != 0; }));
    law = std::move(next);
    return true;
}

}  // namespace

Un3Side un3Rows(const Lineup& l, const Rules& rules, WorkMeter& meter) {
    Un3Side side;
    side.tries = std::max<int>(l.hardness.total, 0);
    const std::int32_t threshold = redCardThreshold(rules.redCardRate, l.hardness.total);
    const double p = l.hardness.total == 0 ? 0.0 : std::clamp<std::int32_t>(threshold, 0, 10000) / 10000.0;
    for (int r = 1; r <= 5; ++r) {
        side.row[r].regLo = side.row[r].etLo = l.rowValues[r];
    }
    if (p > 0)
        for (const PlayerClass& c : playerClasses(l, false)) {
            if (c.row < 1 || c.row > 5) continue;
            for (int k = 0; k < c.size; ++k)
                if (!addPlayer(side.row[c.row], c.row, c.value, p, rules.extraTime, meter)) return side;
        }
    side.built = true;
    return side;
}

}  // namespace kb::exact_detail
