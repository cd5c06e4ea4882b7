// The tests of a match as probabilities and distributions of whole numbers.
#include "exact/distributions.h"

#include <algorithm>
#include <cstddef>

#include "sim/rules.h"

namespace kb::exact_detail {

// ---- The tests of a match as probabilities ---------------------------------

Rules rulesOf(const SimParameters& p) {
    Rules r;
    static_cast<MatchRules&>(r) = rulesFrom(p);
    r.award = std::clamp<int>(p.penaltyPercent, 0, 100) / 100.0;
    r.noMiss = p.penaltyMissPercent > 0 ? (100 - std::min<int>(p.penaltyMissPercent, 100)) / 100.0 : 1.0;
    r.obf = p.obfRule;
    return r;
}

// One chance against goalkeeper row value k and sweeper row value s.
double shotProb(const Rules& r, int k, int s) {
    if (k >= r.goalkeeperDie) return 0;
    const int threshold = shotThreshold(r, k, s);
    if (r.dieProduct < 2) return threshold >= 1 ? 1.0 : 0.0;  // the draw is always 1
    return std::clamp<int>(threshold, 0, r.dieProduct) / static_cast<double>(r.dieProduct);
}

// One penalty kick against goalkeeper row value k.
double kickProb(const Rules& r, int k) {
    double beat = 1;
    if (k >= 1) beat = r.penaltyDie < 2 ? 0.0 : std::max(0, r.penaltyDie - k) / static_cast<double>(r.penaltyDie);
    return r.noMiss * beat;
}

// Binomial probabilities 0..n by the recurrence over the tries (no
// binomial coefficients, so any n is safe).
Vec binomial(int n, double p) {
    Vec pmf(1, 1.0);
    pmf.reserve(static_cast<std::size_t>(std::max(n, 0)) + 1);
    for (int t = 0; t < n; ++t) {
        pmf.push_back(0.0);
        for (int x = t + 1; x >= 1; --x) pmf[x] = pmf[x] * (1 - p) + pmf[x - 1] * p;
        pmf[0] *= 1 - p;
    }
    return pmf;
}

// P(X > Y), P(X = Y), P(X < Y) for independent X ~ a, Y ~ b on 0, 1, ...
std::array<double, 3> compare(const Vec& a, const Vec& b) {
    std::array<double, 3> out{0, 0, 0};
    Vec below(b.size() + 1, 0.0);  // below[y] = P(Y < y)
    for (std::size_t y = 0; y < b.size(); ++y) below[y + 1] = below[y] + b[y];
    for (std::size_t x = 0; x < a.size(); ++x) {
        if (a[x] == 0) continue;
        const std::size_t lim = std::min(x, b.size());
        out[0] += a[x] * below[lim];
        if (x < b.size()) out[1] += a[x] * b[x];
    }
    double aBelow = 0;  // P(X < y)
    for (std::size_t y = 0; y < b.size(); ++y) {
        out[2] += b[y] * aBelow;
        if (y < a.size()) aBelow += a[y];
    }
    return out;
}

// ---- Distributions of whole numbers ----------------------------------------

void trim(Dist& d) {
    std::size_t first = 0, last = d.p.size();
    while (first + 1 < last && d.p[first] == 0) ++first;
    while (last > first + 1 && d.p[last - 1] == 0) --last;
    if (first > 0 || last < d.p.size()) {
        d.p = Vec(d.p.begin() + static_cast<std::ptrdiff_t>(first), d.p.begin() + static_cast<std::ptrdiff_t>(last));
        d.lo += static_cast<int>(first);
    }
}

// The distribution of a + b (sign +1) or a - b (sign -1).
Dist combine(const Dist& a, const Dist& b, int sign) {
    Dist out;
    combineInto(a, b, sign, out);
    return out;
}

void combineInto(const Dist& a, const Dist& b, int sign, Dist& out) {
    const int nb = static_cast<int>(b.p.size());
    out.lo = sign > 0 ? a.lo + b.lo : a.lo - b.hi();
    out.p.assign(a.p.size() + b.p.size() - 1, 0.0);
    for (std::size_t i = 0; i < a.p.size(); ++i) {
        if (a.p[i] == 0) continue;
        for (int j = 0; j < nb; ++j) {
            const int k = sign > 0 ? j : nb - 1 - j;
            out.p[i + static_cast<std::size_t>(k)] += a.p[i] * b.p[static_cast<std::size_t>(j)];
        }
    }
}

// wa x a + wb x b (unnormalised).
Dist blend(const Dist& a, double wa, const Dist& b, double wb) {
    Dist out;
    out.lo = std::min(a.lo, b.lo);
    out.p.assign(static_cast<std::size_t>(std::max(a.hi(), b.hi()) - out.lo + 1), 0.0);
    for (std::size_t i = 0; i < a.p.size(); ++i) out.p[static_cast<std::size_t>(a.lo - out.lo) + i] += wa * a.p[i];
    for (std::size_t i = 0; i < b.p.size(); ++i) out.p[static_cast<std::size_t>(b.lo - out.lo) + i] += wb * b.p[i];
    return out;
}

// What a player of row r and value v loses of the regular-time row when
// sent off in a uniform minute 1..90.
Dist lossDist(int r, int v) {
    int loss[kMinutes];
    int lo = 0, hi = 0;
    for (int m = 1; m <= kMinutes; ++m) {
        const int x = std::max(v - keptValue(r, v, m), 0);
        loss[m - 1] = x;
        lo = m == 1 ? x : std::min(lo, x);
        hi = m == 1 ? x : std::max(hi, x);
    }
    Dist d;
    d.lo = lo;
    d.p.assign(static_cast<std::size_t>(hi - lo + 1), 0.0);
    for (int x : loss) d.p[static_cast<std::size_t>(x - lo)] += 1;
    for (double& p : d.p) p /= kMinutes;
    return d;
}


double choose(int n, int k) {
    double c = 1;
    for (int t = 1; t <= k; ++t) c = c * (n - k + t) / t;
    return c;
}

}  // namespace kb::exact_detail
