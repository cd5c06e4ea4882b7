// Goals against one defence, and what follows a level regular time.
#include "exact/goals.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "sim/rules.h"
#include "sim/sim.h"

namespace kb::exact_detail {

// The means are sums weighted by the keeper's distribution, added onto the members' zero defaults,
// so this runs once on a fresh Defence.
void Defence::prepare(const Rules& r) {
    for (std::size_t i = 0; i < keeper.p.size(); ++i) {
        const int k = keeper.lo + static_cast<int>(i);
        meanShot += keeper.p[i] * shotProb(r, k, sweeper);
        meanPenalty += keeper.p[i] * tries * r.award * kickProb(r, k);
    }
}

bool Defence::build(const Rules& r, WorkMeter& meter) {
    // With c chances and the tries there are at most c + tries goals, so the last row sets the
    // width: needed 2 and tries 1 give 3 rows of 4 entries, and row 0 fills only the first two.
    pmf.assign(static_cast<std::size_t>(needed) + 1, Vec(static_cast<std::size_t>(needed + tries) + 1, 0.0));
    Vec goals;
    for (std::size_t i = 0; i < keeper.p.size(); ++i) {
        const double wk = keeper.p[i];
        if (wk == 0) continue;
        const int k = keeper.lo + static_cast<int>(i);
        const double s = shotProb(r, k, sweeper);
        // The goals of c chances and the tries: the penalties' goals, then
        // one chance more at a time (each scores with chance s).
        goals = binomial(tries, r.award * kickProb(r, k));
        for (int c = 0; c <= needed; ++c) {
            if (c > 0) {
                goals.push_back(0.0);
                // Downwards, so that goals[x - 1] still holds its value from before this chance.
                for (std::size_t x = goals.size() - 1; x >= 1; --x) goals[x] = goals[x] * (1 - s) + goals[x - 1] * s;
                goals[0] *= 1 - s;
            }
            // A stop here leaves pmf with only part of the keeper's weight in it.
            if (!meter.spend(kGoalTableStep * 2.0 * static_cast<double>(c + tries + 2))) return false;
            Vec& out = pmf[static_cast<std::size_t>(c)];
            for (std::size_t x = 0; x < goals.size(); ++x) out[x] += wk * goals[x];
        }
    }
    return true;
}

Level shootoutOutcome(const Rules& r, int k1, int k2) {
    shootoutKeepers(r, k1, k2);
    const double a = kickProb(r, k1);  // team 2 scores against team 1's keeper
    const double b = kickProb(r, k2);  // team 1 scores
    const Vec s1 = binomial(5, b), s2 = binomial(5, a);
    const std::array<double, 3> five = compare(s1, s2);
    Level out;
    out.win = five[0];
    out.loss = five[2];
    if (endlessSuddenDeath(r, k1, k2)) {
        out.draw = five[1];  // such a sudden death never ends
        return out;
    }
    // Sudden death over at most kMaxSuddenDeathPairs pairs.
    const double oneWins = b * (1 - a), twoWins = a * (1 - b), level = a * b + (1 - a) * (1 - b);
    // Each pair stays level with chance `level`, and 1 - level equals `decided`, so the geometric
    // sum over the pairs gives team 1 oneWins / decided * (1 - open). With a = b = 0.5, level is
    // 0.5 and each team takes half of what gets decided. The division needs decided above 0.
    const double open = std::pow(level, static_cast<double>(kMaxSuddenDeathPairs));
    const double decided = oneWins + twoWins;
    out.win += five[1] * oneWins / decided * (1 - open);
    out.loss += five[1] * twoWins / decided * (1 - open);
    out.draw = five[1] * open;
    return out;
}

Level levelOutcome(const Rules& r, const RowSet& e1, const RowSet& e2) {
    Level out;
    if (r.extraTime) {
        const int x1 = chanceCount(e1, e2, true), x2 = chanceCount(e2, e1, true);
        const std::array<double, 3> et =
            compare(binomial(x1, shotProb(r, e2[kRowT], e2[kRowA])), binomial(x2, shotProb(r, e1[kRowT], e1[kRowA])));
        out.win = et[0];
        out.draw = et[1];
        out.loss = et[2];
        out.tied = et[1];
    }
    // Only the share still level goes to the shoot-out, all of it without extra time. The draw is
    // scaled last because win and loss need its old value; tied keeps the extra-time figure.
    if (r.shootout) {
        const Level so = shootoutOutcome(r, e1[kRowT], e2[kRowT]);
        out.win += out.draw * so.win;
        out.loss += out.draw * so.loss;
        out.draw *= so.draw;
    }
    return out;
}


}  // namespace kb::exact_detail
