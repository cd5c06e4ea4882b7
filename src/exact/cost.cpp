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

// The most chances a can have against d.
double maxChances(const RowRanges& a, const RowRanges& d) {
    return std::max(0, a.hi[kRowS] - d.lo[kRowV] - d.lo[kRowA] / 2) +
           std::max(0, (a.hi[kRowM] - d.lo[kRowM] + 1) / 2) + std::max(0, (a.hi[kRowV] - d.lo[kRowS] + 2) / 4);
}

// The goal tables of the defences (`defences1` of team 1, with keepers of
// `keepers1` values) and the contraction of the grids of their pairs.
double goalUnits(const RowRanges& r1, double defences1, double keepers1, const RowRanges& r2, double defences2,
                 double keepers2, bool level) {
    const double n1 = maxChances(r1, r2) + 1, n2 = maxChances(r2, r1) + 1;
    return defences1 * defenceUnits(keepers1, n2, r1.tries) + defences2 * defenceUnits(keepers2, n1, r2.tries) +
           defences1 * defences2 * contractionUnits(n1, n2, n2 + r1.tries, level);
}

double rowWidth(const RowRanges& r, int row) { return r.hi[row] - r.lo[row] + 1.0; }

}  // namespace

double costEstimate(const Rules& rules, const Lineup& l1, const Side& one, const SideMoments& m1, const Lineup& l2,
                    const Side& two, const SideMoments& m2) {
    const RowRanges r1 = rangesOf(l1), r2 = rangesOf(l2);
    const bool level = rules.extraTime || rules.shootout;
    const double goals = goalUnits(r1, rowWidth(r1, kRowT) * rowWidth(r1, kRowA), rowWidth(r1, kRowT), r2,
                                   rowWidth(r2, kRowT) * rowWidth(r2, kRowA), rowWidth(r2, kRowT), level) /
                         kUnitsPerSecond;
    const double building = 1e-6 * (one.multisets + two.multisets);
    // Too many to build: at least the pairs' own cost.
    if (!one.built || !two.built) return goals + building + 2e-4 + 1e-5 * one.multisets * two.multisets;
    const CostTerms t = costTerms(m1, m2);
    // Seconds per unit, fitted on the benchmark's lineups under both rules
    // with and without extra time (within a factor of about 3 there; the
    // products are an upper bound, so elsewhere it errs on the high side).
    return goals + building + 2e-4 + 1e-5 * t.pairs + 8e-10 * t.products + 2e-9 * t.convolutions;
}

namespace {

double nonzero(const RowLaw& l, bool built) { return built ? l.nonzero : static_cast<double>(l.regN) * l.etN; }

}  // namespace

double un3Seconds(const Rules& rules, const Lineup& l1, const Un3Side& one, const Lineup& l2, const Un3Side& two) {
    const RowRanges r1 = rangesOf(l1), r2 = rangesOf(l2);
    const bool built = one.built && two.built, et = rules.extraTime;
    auto width = [&](const RowRanges& r, int row) { return built ? 0.0 : rowWidth(r, row); };
    // A row law: its nonzero values (bounded by the widths while not built).
    auto size = [&](const Un3Side& s, const RowRanges& r, int row) {
        return built ? nonzero(s.row[row], true) : width(r, row) * (et ? width(r, row) : 1.0);
    };
    auto regN = [&](const Un3Side& s, const RowRanges& r, int row) {
        return built ? static_cast<double>(s.row[row].regN) : width(r, row);
    };
    auto etN = [&](const Un3Side& s, const RowRanges& r, int row) {
        return built ? static_cast<double>(s.row[row].etN) : (et ? width(r, row) : 1.0);
    };
    const double diffA = size(one, r1, kRowS) * size(two, r2, kRowV);
    const double diffB = size(two, r2, kRowS) * size(one, r1, kRowV);
    const double diffC = size(one, r1, kRowM) * size(two, r2, kRowM);
    const double sw1 = size(one, r1, kRowA), sw2 = size(two, r2, kRowA);
    const double k1 = etN(one, r1, kRowT), k2 = etN(two, r2, kRowT);
    // Per state pair: the cells and extra-time differences of each group.
    auto cells = [&](double diff, double regWidth) { return std::min(diff, regWidth); };
    auto spread = [&](double etA, double etB) { return et ? (etA + etB) / 3 + 2 : 1.0; };
    const double cA = cells(diffA, regN(one, r1, kRowS) + regN(two, r2, kRowV));
    const double cB = cells(diffB, regN(two, r2, kRowS) + regN(one, r1, kRowV));
    const double cC = cells(diffC, regN(one, r1, kRowM) + regN(two, r2, kRowM));
    const double dA = spread(etN(one, r1, kRowS), etN(two, r2, kRowV));
    const double dB = spread(etN(two, r2, kRowS), etN(one, r1, kRowV));
    const double dC = spread(etN(one, r1, kRowM), etN(two, r2, kRowM));
    const double statePairs = k1 * sw1 * k2 * sw2;
    const double perPair = cA * cB * dA * dB + cA * cB * (cC * dC * 4 + dA + dB) + (cA + cB + cC) * 4;
    const double rows = diffA * (1 + sw2) + diffB * (1 + sw1) + diffC * 2;
    const double defences1 = k1 * regN(one, r1, kRowA), defences2 = k2 * regN(two, r2, kRowA);
    const double goals = goalUnits(r1, defences1, regN(one, r1, kRowT), r2, defences2, regN(two, r2, kRowT),
                                   et || rules.shootout);
    return 2e-5 + (rows + statePairs * perPair + goals) / kUnitsPerSecond;
}

}  // namespace kb::exact_detail
