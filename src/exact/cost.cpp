// The cost estimate of the exact computation of a pairing.
#include "exact/cost.h"

#include <cstddef>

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

double costEstimate(const Side& one, const SideMoments& m1, const Side& two, const SideMoments& m2) {
    const double building = 1e-6 * (one.multisets + two.multisets);
    // Too many to build: at least the pairs' own cost.
    if (!one.built || !two.built) return building + 2e-4 + 1e-5 * one.multisets * two.multisets;
    const CostTerms t = costTerms(m1, m2);
    // Seconds per unit, fitted on the benchmark's lineups under both rules
    // with and without extra time (within a factor of about 3 there; the
    // products are an upper bound, so elsewhere it errs on the high side).
    return building + 2e-4 + 1e-5 * t.pairs + 8e-10 * t.products + 2e-9 * t.convolutions;
}

}  // namespace kb::exact_detail
