// The cost estimate of the exact computation of a pairing.
#include "exact/cost.h"

#include <algorithm>
#include <cstddef>

#include "exact/contraction.h"
#include "sim/rules.h"
#include "exact/work.h"

namespace kb::exact_detail {

namespace {

// Per-component sizes that drive the work of a pair: the number of sweeper
// values and the widths of the rows S, V and M.
struct Shape {
    double sweepers, s, v, m;
};

Shape shapeOf(const Component& c) {
    auto width = [](const Dist& d) { return static_cast<double>(d.p.size()); };
    return Shape{width(c.row[kRowA]), width(c.row[kRowS]), width(c.row[kRowV]), width(c.row[kRowM])};
}

// The sums over all component pairs of what the pair loop does.
struct CostTerms {
    double pairs = 0;     // component pairs
    double products = 0;  // sweeper pairs x points of the three differences
    double convolutions = 0;
    double kernel = 0;  // sweeper pairs x points of team 1's attack and the midfield
};

CostTerms costTerms(const SideMoments& m1, const SideMoments& m2) {
    const std::array<double, 8>&a1 = m1.a, &b1 = m1.b, &a2 = m2.a, &b2 = m2.b;
    enum { S = 1, V = 2, M = 4 };
    CostTerms t;
    t.pairs = b1[0] * b2[0];
    // (s1 + v2)(s2 + v1)(m1 + m2), the widths of the three differences.
    t.products = a1[S | M] * a2[S] + a1[S | V | M] * a2[0] + a1[M] * a2[V | S] + a1[V | M] * a2[V] +
                 a1[S] * a2[S | M] + a1[S | V] * a2[M] + a1[0] * a2[V | S | M] + a1[V] * a2[V | M];
    t.convolutions = b1[S] * b2[V] + b1[V] * b2[S] + b1[M] * b2[M];
    // (s1 + v2)(m1 + m2).
    t.kernel = a1[S | M] * a2[0] + a1[S] * a2[M] + a1[M] * a2[V] + a1[0] * a2[V | M];
    return t;
}

}  // namespace

SideMoments sideMoments(const Side& side) {
    SideMoments m;
    for (const Component& c : side.components) {
        const Shape sh = shapeOf(c);
        for (int bits = 0; bits < 8; ++bits) {
            double f = 1;
            if (bits & 1) f *= sh.s;
            if (bits & 2) f *= sh.v;
            if (bits & 4) f *= sh.m;
            m.a[static_cast<std::size_t>(bits)] += sh.sweepers * f;
            m.b[static_cast<std::size_t>(bits)] += f;
        }
    }
    return m;
}

namespace {

// The range of each row's regular value: the lineup's value down to what is
// left once every player of the row who can go is sent off.
struct RowRanges {
    int hi[6] = {}, lo[6] = {};
    int tries = 0;
};

RowRanges rangesOf(const Lineup& l) {
    RowRanges r;
    for (int k = 1; k <= 5; ++k) r.hi[k] = r.lo[k] = l.rowValues[k];
    for (int k = 0; k < tableSize(l); ++k) {
        const DrawEntry& e = l.drawTable[k];
        if (e.row >= 1 && e.row <= 5 && l.hardness.total > 0) r.lo[e.row] -= std::max<int>(e.value, 0);
    }
    r.tries = std::max<int>(l.hardness.total, 0);
    return r;
}

// The ranges of a built OBF side: over its components.
RowRanges rangesOf(const Lineup& l, const Side& side) {
    if (!side.built || side.components.empty()) return rangesOf(l);
    RowRanges r = rangesOf(l);
    for (int k = 1; k <= 5; ++k) {
        r.lo[k] = side.components[0].row[k].lo;
        r.hi[k] = side.components[0].row[k].hi();
        for (const Component& c : side.components) {
            r.lo[k] = std::min(r.lo[k], c.row[k].lo);
            r.hi[k] = std::max(r.hi[k], c.row[k].hi());
        }
    }
    return r;
}

// The ranges of UN3 rows (built).
RowRanges rangesOf(const Lineup& l, const Un3Side& side) {
    RowRanges r = rangesOf(l);
    if (!side.built) return r;
    for (int k = 1; k <= 5; ++k) {
        r.lo[k] = side.row[k].regLo;
        r.hi[k] = side.row[k].regLo + side.row[k].regN - 1;
    }
    return r;
}

// The distinct defences of a built OBF side: keeper laws x sweeper values.
double defencesOf(const Side& side, const RowRanges& r) {
    if (!side.built) return (r.hi[kRowT] - r.lo[kRowT] + 1.0) * (r.hi[kRowA] - r.lo[kRowA] + 1.0);
    int keepers = 0;
    for (int id : side.keeperIds) keepers = std::max(keepers, id + 1);
    return keepers * (r.hi[kRowA] - r.lo[kRowA] + 1.0);
}

// The most chances a can have against d.
double maxChances(const RowRanges& a, const RowRanges& d) {
    return attackChances(a.hi[kRowS] - d.lo[kRowV], d.lo[kRowA], false) +
           midfieldChances(a.hi[kRowM] - d.lo[kRowM], false) + defenceChances(a.hi[kRowV] - d.lo[kRowS], false);
}

// The bounds on the goal tables of the defences (`defences1` of team 1,
// with keepers of `keepers1` values) and on the contraction of the grids
// of their pairs.
struct GoalBounds {
    double tables = 0, contraction = 0;
};

GoalBounds goalBounds(const RowRanges& r1, double defences1, double keepers1, const RowRanges& r2,
                      double defences2, double keepers2, int grids) {
    const double n1 = maxChances(r1, r2) + 1, n2 = maxChances(r2, r1) + 1;
    return {defences1 * defenceUnits(keepers1, n2, r1.tries) + defences2 * defenceUnits(keepers2, n1, r2.tries),
            defences1 * defences2 * contractionUnits(n1, n2, n2 + r1.tries, grids)};
}

double rowWidth(const RowRanges& r, int row) { return r.hi[row] - r.lo[row] + 1.0; }

}  // namespace

// Seconds per count of each path, fitted (least squares of the log of
// estimate / meter, bench/estimate_fit.py) on 1600 random ordinary
// pairings under both rules with extra time and shoot-out each on and
// off; the bounds themselves are loose where much can happen, so there
// the estimate stays high.
//   Components, Un3Components: 1, goal tables, contraction, multisets,
//     component pairs, products, products with a level regular time,
//     convolutions, kernel points, kernel points x lanes.
//   Rows: 1, goal tables, contraction, row differences, state pairs x
//     cells convolved.
//   Unbuilt (too many multisets to build): 1, goal tables, contraction,
//     multisets, multiset pairs.
inline constexpr std::array<double, kCostCounts> kCostSeconds[] = {
    {1.67e-06, 6.5e-11, 7.56e-12, 2.5e-07, 5.37e-08, 1.3e-14, 9.52e-12, 9.46e-11, 1.31e-13, 2.35e-11},
    {2.98e-05, 1.59e-10, 3.31e-11, 7.17e-06, 9.53e-08, 1.03e-14, 2.15e-11, 6.41e-09, 6.19e-13, 5.7e-13},
    {0.000868, 1.38e-09, 1.37e-10, 3.25e-10, 1.06e-10, 0, 0, 0, 0, 0},
    {2e-4, 1 / kUnitsPerSecond, 1 / kUnitsPerSecond, 1e-6, 1e-5, 0, 0, 0, 0, 0},
};

double secondsOf(const CostCounts& c) {
    const std::array<double, kCostCounts>& k = kCostSeconds[static_cast<int>(c.path)];
    double s = 0;
    for (int i = 0; i < kCostCounts; ++i) s += k[static_cast<std::size_t>(i)] * c.n[static_cast<std::size_t>(i)];
    return s;
}

CostCounts costCounts(const Rules& rules, const Lineup& l1, const Side& one, const SideMoments& m1, const Lineup& l2,
                      const Side& two, const SideMoments& m2) {
    const RowRanges r1 = rangesOf(l1, one), r2 = rangesOf(l2, two);
    const GoalBounds g = goalBounds(r1, defencesOf(one, r1), rowWidth(r1, kRowT), r2, defencesOf(two, r2),
                                    rowWidth(r2, kRowT), gridsOf(rules));
    const double multisets = one.multisets + two.multisets;
    // Too many to build: at least the pairs' own cost.
    if (!one.built || !two.built)
        return {CostPath::Unbuilt, {1, g.tables, g.contraction, multisets, one.multisets * two.multisets}};
    const CostTerms t = costTerms(m1, m2);
    const double level = rules.extraTime || rules.shootout ? t.products : 0.0;
    return {rules.obf ? CostPath::Components : CostPath::Un3Components,
            {1, g.tables, g.contraction, multisets, t.pairs, t.products, level, t.convolutions, t.kernel,
             t.kernel * gridsOf(rules)}};
}

namespace {

// What the UN3 pairing sees of one row: its nonzero values, the range of
// each value and how many extra-time values it takes.
struct RowShape {
    double nonzero, etValues;
    int regLo, regHi, etLo, etHi;
    double regN() const { return regHi - regLo + 1.0; }
};

RowShape shapeOf(const Un3Side& side, const RowRanges& r, int row, bool et) {
    if (!side.built) {
        const double w = r.hi[row] - r.lo[row] + 1.0;
        return RowShape{w * (et ? w : 1.0), et ? w : 1.0, r.lo[row], r.hi[row], et ? r.lo[row] : r.hi[row], r.hi[row]};
    }
    const RowLaw& l = side.row[row];
    double etValues = 0;
    for (int e = 0; e < l.etN; ++e)
        for (int g = 0; g < l.regN; ++g)
            if (l.at(g, e) != 0) {
                ++etValues;
                break;
            }
    return RowShape{static_cast<double>(l.nonzero), etValues, l.regLo, l.regLo + l.regN - 1, l.etLo,
                    l.etLo + l.etN - 1};
}

// One attack of the pairing (s against v with sweeper a): its regular
// points and the width of its extra-time goal difference.
struct GroupShape {
    double diff, cells, spread;
};

GroupShape attackShape(const RowShape& s, const RowShape& v, const RowShape& a, bool et) {
    GroupShape g;
    g.diff = s.nonzero * v.nonzero;
    g.cells = std::min(g.diff, s.regN() + v.regN());
    const int x1 = attackChances(s.etHi - v.etLo, a.etLo, true), x2 = defenceChances(v.etHi - s.etLo, true);
    g.spread = et ? x1 + x2 + 1.0 : 1.0;
    return g;
}

}  // namespace

CostCounts un3Counts(const Rules& rules, const Lineup& l1, const Un3Side& one, const Lineup& l2, const Un3Side& two) {
    const RowRanges r1 = rangesOf(l1, one), r2 = rangesOf(l2, two);
    const bool et = rules.extraTime;
    RowShape x[6], y[6];
    for (int k = 1; k <= 5; ++k) {
        x[k] = shapeOf(one, r1, k, et);
        y[k] = shapeOf(two, r2, k, et);
    }
    const GroupShape a = attackShape(x[kRowS], y[kRowV], y[kRowA], et);
    const GroupShape b = attackShape(y[kRowS], x[kRowV], x[kRowA], et);
    const double states1 = x[kRowT].etValues * x[kRowA].nonzero, states2 = y[kRowT].etValues * y[kRowA].nonzero;
    const double rows = a.diff * (1 + y[kRowA].nonzero) + b.diff * (1 + x[kRowA].nonzero) + x[kRowM].nonzero * y[kRowM].nonzero * 2;
    const double defences1 = x[kRowT].etValues * x[kRowA].regN(), defences2 = y[kRowT].etValues * y[kRowA].regN();
    const GoalBounds g = goalBounds(r1, defences1, x[kRowT].regN(), r2, defences2, y[kRowT].regN(), gridsOf(rules));
    // Per state pair: the first two groups convolved.
    const double states = states1 * states2, convolved = a.cells * b.cells * a.spread * b.spread;
    return {CostPath::Rows, {1, g.tables, g.contraction, rows, states * convolved}};
}

}  // namespace kb::exact_detail
