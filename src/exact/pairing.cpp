// The exact outcome of one pairing of two built sides (see pairing.h).
#include "exact/pairing.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "exact/chances.h"
#include "exact/contraction.h"
#include "exact/goals.h"

namespace kb::exact_detail {

namespace {

class PairingComputation {
public:
    PairingComputation(const Rules& rules, const Side& one, const Side& two, WorkMeter& meter)
        : rules_(rules), one_(one), two_(two), meter_(meter),
          level_(rules.extraTime || rules.shootout), pairs_(rules, meter) {}

    PairingFigures run() {
        for (std::size_t i = 0; i < one_.components.size(); ++i)
            for (std::size_t j = 0; j < two_.components.size(); ++j)
                if (!pair(i, j)) return {};
        return pairs_.contract();
    }

private:
    // What one pair of components shares across its sweeper values.
    struct PairTerms {
        std::size_t i = 0, j = 0;
        double weight = 0;
        Dist attack1, attack2;  // S less the opposing V, team 1's and team 2's
        std::vector<Point> middle;
        Level level;
    };

    int defence(const Side& s, const Component& c, int keeperId, int sweeper, int side) {
        return pairs_.defence(side, keeperId, c.row[kRowT], sweeper, s.tries);
    }

    Level levelFor(const Component& x, const Component& y) {
        std::array<int16, 10> key;
        std::memcpy(key.data(), x.extra.row, sizeof x.extra.row);
        std::memcpy(key.data() + 5, y.extra.row, sizeof y.extra.row);
        auto it = levels_.find(key);
        if (it == levels_.end()) it = levels_.emplace(key, levelOutcome(rules_, x.extra, y.extra)).first;
        return it->second;
    }

    // False when the meter stopped.
    bool pair(std::size_t i, std::size_t j) {
        const Component& x = one_.components[i];
        const Component& y = two_.components[j];
        const double w = x.weight * y.weight;
        if (w == 0) return true;
        PairTerms& t = terms_;
        t.i = i;
        t.j = j;
        t.weight = w;
        combineInto(x.row[kRowS], y.row[kRowV], -1, t.attack1);
        combineInto(y.row[kRowS], x.row[kRowV], -1, t.attack2);
        midfieldPointsInto(x, y, scratchDist_, scratchAxes_, t.middle);
        t.level = level_ ? levelFor(x, y) : Level{};
        activeSweepers2_ = teamTwoSweepers(y, t.attack1, scratchAxes_, sweepers2_, [&](int a2) {
            return defence(two_, y, two_.keeperIds[j], a2, 1);
        });
        const Dist& s1 = x.row[kRowA];
        const double rows = static_cast<double>(x.row[kRowS].p.size() * y.row[kRowV].p.size() +
                                                y.row[kRowS].p.size() * x.row[kRowV].p.size() +
                                                x.row[kRowM].p.size() * y.row[kRowM].p.size());
        if (!meter_.spend(kPairRowStep * (rows + static_cast<double>(t.attack1.p.size() + t.attack2.p.size()) *
                                                     (s1.p.size() + 1) * 20 + 200)))
            return false;
        for (std::size_t ia = 0; ia < s1.p.size(); ++ia) {
            if (s1.p[ia] == 0) continue;
            const int a1 = s1.lo + static_cast<int>(ia);
            Axes& two = scratchAxes_;  // team 2's attack against team 1's sweeper
            two.clear();
            attackTerms(t.attack2, a1, [&](int own, int other, double p) { two.add(other, own, p); });
            pointsInto(two, points2_);
            const int def1 = defence(one_, x, one_.keeperIds[i], a1, 0);
            if (!sweepers2(t, s1.p[ia], def1, points2_)) return false;
        }
        return true;
    }

    // One sweeper value of team 1 (weight pa, defence def1, team 2's chance
    // points p2 against it) with every sweeper value of team 2.
    bool sweepers2(const PairTerms& t, double pa, int def1, const std::vector<Point>& p2) {
        const int base1 = maxC1(p2) + maxC1(t.middle), base2 = maxC2(p2) + maxC2(t.middle);
        for (std::size_t k = 0; k < activeSweepers2_; ++k) {
            const SweeperTerms& st = sweepers2_[k];
            const std::vector<Point>& p1 = st.points;
            const double units = static_cast<double>(p1.size() * p2.size() * t.middle.size()) * gridsOf(rules_);
            if (!meter_.spend(kPairPointStep * (units + 20))) return false;
            Accumulator* acc = pairs_.accumulator(def1, st.defence, st.max1 + base1, st.max2 + base2);
            if (acc == nullptr) return false;
            const double wa = t.weight * pa * st.p;
            switch (acc->counts.lanes) {
                case 1: add<1>(acc->counts, wa, p1, p2, t.middle, t.level); break;
                case 3: add<3>(acc->counts, wa, p1, p2, t.middle, t.level); break;
                default: add<4>(acc->counts, wa, p1, p2, t.middle, t.level); break;
            }
        }
        return true;
    }

    // The joint chance counts of the three differences, weighted by wa, in
    // the grid's lanes.
    template <int Lanes>
    static void add(Grid& grid, double wa, const std::vector<Point>& p1, const std::vector<Point>& p2,
                    const std::vector<Point>& p3, const Level& f) {
        const double lane[4] = {1.0, f.win, f.draw, f.tied};
        for (const Point& u : p1)
            for (const Point& v : p2) {
                const double puv = wa * u.p * v.p;
                for (const Point& t : p3) {
                    double* cell = &grid.at(u.c1 + v.c1 + t.c1, u.c2 + v.c2 + t.c2);
                    const double q = puv * t.p;
                    for (int k = 0; k < Lanes; ++k) cell[k] += q * lane[k];
                }
            }
    }

    const Rules& rules_;
    const Side& one_;
    const Side& two_;
    WorkMeter& meter_;
    bool level_;
    DefencePairs pairs_;
    std::map<std::array<int16, 10>, Level> levels_;
    std::vector<SweeperTerms> sweepers2_;  // of the pair at hand: the first activeSweepers2_
    std::size_t activeSweepers2_ = 0;
    // Scratch of the pair at hand, kept so that its storage is reused.
    PairTerms terms_;
    Dist scratchDist_;
    Axes scratchAxes_;
    std::vector<Point> points2_;
};

}  // namespace

PairingFigures computePairing(const Rules& rules, const Side& one, const Side& two, WorkMeter& meter) {
    PairingComputation computation(rules, one, two, meter);
    return computation.run();
}

}  // namespace kb::exact_detail
