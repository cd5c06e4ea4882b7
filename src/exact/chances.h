// The joint chance counts of a pair of components, as the pairing and the
// score grid both build them: the points that each row difference adds to
// a grid of weights over the counts of both sides (exact/contraction.h).
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "exact/contraction.h"
#include "exact/distributions.h"
#include "exact/sides.h"
#include "sim/rules.h"

namespace kb::exact_detail {

// The chance counts (c1, c2) that one row difference adds: only the side
// that profits from it gets chances, so every point lies on an axis.
struct Axes {
    Vec first, second;  // first[k]: (k, 0); second[k]: (0, k); k >= 1
    double origin = 0;
    // Empty again, its storage kept.
    void clear() {
        std::fill(first.begin(), first.end(), 0.0);
        std::fill(second.begin(), second.end(), 0.0);
        origin = 0;
    }
    void add(int c1, int c2, double p) {
        if (c1 > 0) {
            if (first.size() <= static_cast<std::size_t>(c1)) first.resize(static_cast<std::size_t>(c1) + 1, 0.0);
            first[static_cast<std::size_t>(c1)] += p;
        } else if (c2 > 0) {
            if (second.size() <= static_cast<std::size_t>(c2)) second.resize(static_cast<std::size_t>(c2) + 1, 0.0);
            second[static_cast<std::size_t>(c2)] += p;
        } else {
            origin += p;
        }
    }
};

struct Point {
    int c1, c2;
    double p;
};

// The points of the axes into `out`, whose storage is reused.
inline void pointsInto(const Axes& a, std::vector<Point>& out) {
    out.clear();
    if (a.origin > 0) out.push_back({0, 0, a.origin});
    for (std::size_t k = 1; k < a.first.size(); ++k)
        if (a.first[k] > 0) out.push_back({static_cast<int>(k), 0, a.first[k]});
    for (std::size_t k = 1; k < a.second.size(); ++k)
        if (a.second[k] > 0) out.push_back({0, static_cast<int>(k), a.second[k]});
}

inline std::vector<Point> points(const Axes& a) {
    std::vector<Point> out;
    pointsInto(a, out);
    return out;
}

inline int maxC1(const std::vector<Point>& v) {
    int m = 0;
    for (const Point& p : v) m = std::max(m, p.c1);
    return m;
}
inline int maxC2(const std::vector<Point>& v) {
    int m = 0;
    for (const Point& p : v) m = std::max(m, p.c2);
    return m;
}

// The attack of one side against the defence of the other: d is the
// attacker's S minus the defender's V. The attacker gets its attack
// chances; where d < 0 the defender gets its defence chances (sim/rules.h).
template <class Add>
void attackTerms(const Dist& d, int sweeper, Add add) {
    for (std::size_t i = 0; i < d.p.size(); ++i) {
        if (d.p[i] == 0) continue;
        const int x = d.lo + static_cast<int>(i);
        add(attackChances(x, sweeper, false), defenceChances(-x, false), d.p[i]);
    }
}


// One sweeper value of team 2 in a pair of components: its weight, team 1's
// chance points against it, the defence it makes and the points' largest
// counts.
struct SweeperTerms {
    double p = 0;
    std::vector<Point> points;
    int defence = 0;
    int max1 = 0, max2 = 0;
};

// Team 2's sweeper values of component y against team 1's attack attack1
// (S less the opposing V) into the first entries of `out`, whose entries and
// storage are kept from call to call; defenceOf(a2) names the defence of
// sweeper value a2. Returns how many entries hold this component's values.
template <class DefenceOf>
std::size_t teamTwoSweepers(const Component& y, const Dist& attack1, Axes& scratch,
                            std::vector<SweeperTerms>& out, DefenceOf defenceOf) {
    const Dist& s2 = y.row[kRowA];
    std::size_t n = 0;
    for (std::size_t ib = 0; ib < s2.p.size(); ++ib) {
        if (s2.p[ib] == 0) continue;
        const int a2 = s2.lo + static_cast<int>(ib);
        scratch.clear();
        attackTerms(attack1, a2, [&](int own, int other, double p) { scratch.add(own, other, p); });
        if (out.size() <= n) out.emplace_back();
        SweeperTerms& st = out[n++];
        st.p = s2.p[ib];
        pointsInto(scratch, st.points);
        st.defence = defenceOf(a2);
        st.max1 = maxC1(st.points);
        st.max2 = maxC2(st.points);
    }
    return n;
}

// The chance-count points of the midfield difference of two components,
// into `out` (dm and mid: scratch whose storage is reused).
inline void midfieldPointsInto(const Component& x, const Component& y, Dist& dm, Axes& mid,
                               std::vector<Point>& out) {
    combineInto(x.row[kRowM], y.row[kRowM], -1, dm);
    mid.clear();
    for (std::size_t k = 0; k < dm.p.size(); ++k) {
        if (dm.p[k] == 0) continue;
        const int v = dm.lo + static_cast<int>(k);
        mid.add(midfieldChances(v, false), midfieldChances(-v, false), dm.p[k]);
    }
    pointsInto(mid, out);
}

inline std::vector<Point> midfieldPoints(const Component& x, const Component& y) {
    Dist dm;
    Axes mid;
    std::vector<Point> out;
    midfieldPointsInto(x, y, dm, mid, out);
    return out;
}

}  // namespace kb::exact_detail
