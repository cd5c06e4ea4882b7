// The building blocks of the exact computation: the tests of a match as
// probabilities, and distributions of whole numbers with the few
// operations the sides and pairings need.
//
// Every probability mirrors one test of the match (sim/match_internal.h):
// a draw of 1..n compared with a threshold is a fraction of n, a minute is
// one of 90 equally likely values.
#pragma once

#include <array>
#include <vector>

#include "model/model.h"
#include "sim/sim.h"

namespace kb::exact_detail {

using Vec = std::vector<double>;

// The engine's rules with the two probabilities every kick and try needs.
struct Rules : MatchRules {
    double award;   // a try gives a penalty
    double noMiss;  // a kick does not miss outright
    bool obf;
};

Rules rulesOf(const SimParameters& p);

// One chance against goalkeeper row value k and sweeper row value s.
double shotProb(const Rules& r, int k, int s);
// One penalty kick against goalkeeper row value k.
double kickProb(const Rules& r, int k);

// Binomial probabilities 0..n by the recurrence over the tries (no
// binomial coefficients, so any n is safe).
Vec binomial(int n, double p);
// P(X > Y), P(X = Y), P(X < Y) for independent X ~ a, Y ~ b on 0, 1, ...
std::array<double, 3> compare(const Vec& a, const Vec& b);
// n choose k as a double.
double choose(int n, int k);

struct Dist {
    int lo = 0;
    Vec p;  // p[i]: the value lo + i
    int hi() const { return lo + static_cast<int>(p.size()) - 1; }
};

inline Dist pointDist(int v) { return Dist{v, Vec{1.0}}; }
// Drops zero weights at both ends (keeps at least one value).
void trim(Dist& d);
// The distribution of a + b (sign +1) or a - b (sign -1).
Dist combine(const Dist& a, const Dist& b, int sign);
// The same into `out`, whose storage is reused.
void combineInto(const Dist& a, const Dist& b, int sign, Dist& out);
// wa x a + wb x b (unnormalised).
Dist blend(const Dist& a, double wa, const Dist& b, double wb);
// What a player of row r and value v loses of the regular-time row when
// sent off in a uniform minute 1..90.
Dist lossDist(int r, int v);

}  // namespace kb::exact_detail
