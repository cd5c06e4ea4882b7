// The exact outcome of a pairing (see exact.h for the outline).
//
// Every probability below mirrors one test of the match in sim/match.cpp:
// a draw of 1..n compared with a threshold is a fraction of n, a minute is
// one of 90 equally likely values, a booking falls on an entry of the draw
// table with equal chance and on a doubled player's empty second half for
// him.
#include "sim/exact.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "sim/match_internal.h"
#include "sim/sim.h"

namespace kb {

namespace {

using Vec = std::vector<double>;

// ---- The tests of a match as probabilities ---------------------------------

// The engine's rules with the two probabilities every kick and try needs.
struct Rules : MatchRules {
    double award;   // a try gives a penalty
    double noMiss;  // a kick does not miss outright
    bool obf;
};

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
    const int threshold = (r.sweeperDie - s) * (r.goalkeeperDie - k);
    if (r.dieProduct < 2) return threshold >= 1 ? 1.0 : 0.0;  // the draw is always 1
    return std::clamp<int>(threshold, 0, r.dieProduct) / static_cast<double>(r.dieProduct);
}

// One penalty kick against goalkeeper row value k.
double kickProb(const Rules& r, int k) {
    double beat = 1;
    if (k >= 1) beat = r.penaltyDie < 2 ? 0.0 : std::max(0, r.penaltyDie - k) / static_cast<double>(r.penaltyDie);
    return r.noMiss * beat;
}

// +1 the kick always scores, -1 it never can, 0 it depends on the draws.
using sim_detail::certainKick;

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

struct Dist {
    int lo = 0;
    Vec p;  // p[i]: the value lo + i
    int hi() const { return lo + static_cast<int>(p.size()) - 1; }
};

Dist pointDist(int v) { return Dist{v, Vec{1.0}}; }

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
    return out;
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
    std::map<int, int> counts;
    for (int m = 1; m <= 90; ++m) {
        const int kept = (r >= kRowV) ? (m * v + 45) / 90 : 2 * ((m * (v / 2) + 45) / 90);
        counts[std::max(v - kept, 0)] += 1;
    }
    Dist d;
    d.lo = counts.begin()->first;
    d.p.assign(static_cast<std::size_t>(counts.rbegin()->first - d.lo + 1), 0.0);
    for (const auto& [loss, n] : counts) d.p[static_cast<std::size_t>(loss - d.lo)] = n / 90.0;
    return d;
}

// ---- The players who can be sent off ----------------------------------------

// Players alike for the sending-offs: same row (0: a table entry that names
// nobody), value and weight (entries of the table that book him).
struct PlayerClass {
    int row;
    int value;
    int weight;
    int size;
};

std::vector<PlayerClass> playerClasses(const Lineup& l, bool obf) {
    const int size = std::clamp<int>(l.drawCount, 0, kDrawTableSize);
    int weight[kDrawTableSize] = {};
    for (int k = 0; k < size; ++k) {
        const int target = (obf && l.drawTable[k].row < 1 && k > 0) ? k - 1 : k;
        weight[target] += 1;
    }
    std::vector<PlayerClass> classes;
    for (int k = 0; k < size; ++k) {
        if (weight[k] == 0) continue;
        const DrawEntry& e = l.drawTable[k];
        const bool real = e.row >= 1 && e.row <= 5;
        const int row = real ? e.row : 0, value = real ? e.value : 0;
        bool found = false;
        for (PlayerClass& c : classes)
            if (c.row == row && c.value == value && c.weight == weight[k]) {
                ++c.size;
                found = true;
                break;
            }
        if (!found) classes.push_back(PlayerClass{row, value, weight[k], 1});
    }
    return classes;
}

double choose(int n, int k) {
    double c = 1;
    for (int t = 1; t <= k; ++t) c = c * (n - k + t) / t;
    return c;
}

// ---- OBF: which players the bookings send off ------------------------------

// q(a, b, m): m bookings spread uniformly over the a + 2b entries of a
// players of weight 1 and b of weight 2 give every one of them at least two.
class TwiceBooked {
public:
    double operator()(int a, int b, int m) {
        if (m > kDirectLimit) return inclusionExclusion(a, b, m);
        std::vector<double>& q = table(a, b);
        return q[static_cast<std::size_t>(m)];
    }

private:
    static constexpr int kDirectLimit = 300;

    // All m up to the limit at once, by a walk over the draws whose state
    // counts the players with no and with one booking of either weight.
    std::vector<double>& table(int a, int b) {
        auto key = std::make_pair(a, b);
        auto it = memo_.find(key);
        if (it != memo_.end()) return it->second;
        std::vector<double> q(kDirectLimit + 1, 0.0);
        const int w = a + 2 * b;
        if (w == 0) {
            std::fill(q.begin(), q.end(), 1.0);
            return memo_[key] = q;
        }
        const int A = a + 1, B = b + 1;
        auto index = [&](int i0, int i1, int j0, int j1) { return ((i0 * A + i1) * B + j0) * B + j1; };
        std::vector<double> cur(static_cast<std::size_t>(A * A * B * B), 0.0), next(cur.size());
        cur[static_cast<std::size_t>(index(a, 0, b, 0))] = 1;
        q[0] = (a == 0 && b == 0) ? 1 : 0;
        const double inv = 1.0 / w;
        for (int m = 1; m <= kDirectLimit; ++m) {
            std::fill(next.begin(), next.end(), 0.0);
            for (int i0 = 0; i0 <= a; ++i0)
                for (int i1 = 0; i0 + i1 <= a; ++i1)
                    for (int j0 = 0; j0 <= b; ++j0)
                        for (int j1 = 0; j0 + j1 <= b; ++j1) {
                            const double p = cur[static_cast<std::size_t>(index(i0, i1, j0, j1))];
                            if (p == 0) continue;
                            const double s = p * inv;
                            if (i0 > 0) next[static_cast<std::size_t>(index(i0 - 1, i1 + 1, j0, j1))] += s * i0;
                            if (i1 > 0) next[static_cast<std::size_t>(index(i0, i1 - 1, j0, j1))] += s * i1;
                            if (j0 > 0) next[static_cast<std::size_t>(index(i0, i1, j0 - 1, j1 + 1))] += s * 2 * j0;
                            if (j1 > 0) next[static_cast<std::size_t>(index(i0, i1, j0, j1 - 1))] += s * 2 * j1;
                            const int done = (a - i0 - i1) + 2 * (b - j0 - j1);
                            if (done > 0) next[static_cast<std::size_t>(index(i0, i1, j0, j1))] += s * done;
                        }
            std::swap(cur, next);
            q[static_cast<std::size_t>(m)] = cur[static_cast<std::size_t>(index(0, 0, 0, 0))];
        }
        return memo_[key] = q;
    }

    // For many bookings: the sum over which players have none or exactly one
    // booking, with alternating signs (all terms small against 1 here).
    static double inclusionExclusion(int a, int b, int m) {
        const int w = a + 2 * b;
        if (w == 0) return 1;
        long double total = 0;
        for (int i0 = 0; i0 <= a; ++i0)
            for (int i1 = 0; i0 + i1 <= a; ++i1)
                for (int j0 = 0; j0 <= b; ++j0)
                    for (int j1 = 0; j0 + j1 <= b; ++j1) {
                        const int ones = i1 + j1;
                        const int left = w - i0 - i1 - 2 * j0 - 2 * j1;
                        if (left == 0 && m > ones) continue;
                        long double term = static_cast<long double>(choose(a, i0)) * choose(a - i0, i1) *
                                           choose(b, j0) * choose(b - j0, j1);
                        for (int t = 0; t < ones; ++t) term *= static_cast<long double>(m - t) / w;
                        for (int t = 0; t < j1; ++t) term *= 2;
                        term *= std::pow(static_cast<long double>(left) / w, m - ones);
                        total += ((i0 + i1 + j0 + j1) % 2 == 0) ? term : -term;
                    }
        return static_cast<double>(total);
    }

    std::map<std::pair<int, int>, std::vector<double>> memo_;
};

// P(exactly one given set S is sent off | n bookings): S holds a players of
// weight 1 and b of weight 2, outside it are m1 and m2 players; dc entries.
// Outside S, j players get one booking each (e_j sums the products of
// their weights), the other n - j bookings all fall into S.
double exactlyThese(TwiceBooked& q, int a, int b, int m1, int m2, int n, int dc) {
    Vec e(1, 1.0);
    for (int t = 0; t < m1 + m2; ++t) {
        const double w = t < m1 ? 1.0 : 2.0;
        e.push_back(0.0);
        for (std::size_t j = e.size() - 1; j >= 1; --j) e[j] += w * e[j - 1];
    }
    const int ws = a + 2 * b;
    double total = 0;
    double falling = 1;  // n (n-1) ... (n-j+1) / dc^j
    for (int j = 0; j <= std::min(n, m1 + m2); ++j) {
        if (j > 0) falling *= static_cast<double>(n - j + 1) / dc;
        const int rest = n - j;
        if (ws == 0 && rest > 0) continue;
        total += e[static_cast<std::size_t>(j)] * falling * std::pow(static_cast<double>(ws) / dc, rest) * q(a, b, rest);
    }
    return total;
}

// ---- A side as a mixture of components -------------------------------------

struct Component {
    double weight = 0;
    Dist row[6];   // regular-time rows 1..5 (0 unused)
    RowSet extra;  // the extra-time set (the lineup's rows while extra time is off)
};

struct Side {
    std::vector<Component> components;
    double multisets = 0;  // components before any merging
    bool built = false;    // false: too many to build, only counted
    int tries = 0;         // penalty tries this side gives its opponent
};

// What one sent-off class count does to a component under construction.
struct SentOff {
    int row, value, count;
};

Component makeComponent(const Lineup& l, const std::vector<SentOff>& off, double weight, bool extraTime) {
    Component c;
    c.weight = weight;
    c.extra = l.rowValues;
    Dist loss[6];
    for (int r = 1; r <= 5; ++r) loss[r] = pointDist(0);
    for (const SentOff& s : off) {
        if (s.row < 1 || s.row > 5 || s.count == 0) continue;
        const Dist one = lossDist(s.row, s.value);
        for (int t = 0; t < s.count; ++t) loss[s.row] = combine(loss[s.row], one, +1);
        if (extraTime) c.extra[s.row] = static_cast<int16>(c.extra[s.row] - s.count * s.value);
    }
    for (int r = 1; r <= 5; ++r) {
        c.row[r] = combine(pointDist(l.rowValues[r]), loss[r], -1);
        trim(c.row[r]);
    }
    return c;
}

// A byte key of a component's rows (leaving out row `skip`) and extra set.
std::string componentKey(const Component& c, int skip) {
    std::string key;
    for (int r = 1; r <= 5; ++r) {
        if (r == skip) continue;
        const Dist& d = c.row[r];
        const int head[2] = {d.lo, static_cast<int>(d.p.size())};
        key.append(reinterpret_cast<const char*>(head), sizeof head);
        key.append(reinterpret_cast<const char*>(d.p.data()), d.p.size() * sizeof(double));
    }
    key.append(reinterpret_cast<const char*>(c.extra.row), sizeof c.extra.row);
    return key;
}

// Merges components that agree in everything but row `skip` (0: in
// everything) into one with that row mixed.
std::vector<Component> mergePass(std::vector<Component> in, int skip) {
    std::vector<Component> out;
    std::unordered_map<std::string, std::size_t> seen;
    for (Component& c : in) {
        auto [it, fresh] = seen.emplace(componentKey(c, skip), out.size());
        if (fresh) {
            out.push_back(std::move(c));
            continue;
        }
        Component& m = out[it->second];
        if (skip != 0) {
            const double total = m.weight + c.weight;
            m.row[skip] = blend(m.row[skip], m.weight / total, c.row[skip], c.weight / total);
            trim(m.row[skip]);
        }
        m.weight += c.weight;
    }
    return out;
}

std::vector<Component> mergeComponents(std::vector<Component> comps) {
    comps = mergePass(std::move(comps), 0);
    for (;;) {
        const std::size_t before = comps.size();
        for (int r : {kRowS, kRowM, kRowV, kRowT, kRowA}) comps = mergePass(std::move(comps), r);
        if (comps.size() == before) break;
    }
    return comps;
}

// The estimate builds a side only up to this many components; beyond, it
// only counts them. The computation itself builds every side.
constexpr double kEstimateLimit = 2e5;

Side obfSide(const Lineup& l, const Rules& rules, const DisciplineMatrix& matrix, double limit) {
    Side side;
    const std::vector<PlayerClass> classes = playerClasses(l, true);
    const int dc = std::clamp<int>(l.drawCount, 0, kDrawTableSize);
    const int column = std::clamp<int>(l.hardness.total, 0, 10);

    // The numbers of bookings, from the ten equally likely matrix rows.
    std::map<int, int> bookingRows;  // n >= 2: the rows that give n
    int noneRows = 0;                // rows with which nobody can be sent off
    for (int row = 1; row <= 10; ++row) {
        const int n = matrix.at(row, column);
        if (n < 2 || dc < 1)
            ++noneRows;
        else
            ++bookingRows[n];
    }
    const double none = noneRows / 10.0;
    std::map<int, double> bookings;
    for (const auto& [n, rows] : bookingRows) bookings[n] = rows / 10.0;
    int players = 0;
    for (const PlayerClass& c : classes) players += c.size;
    const int maxOff = bookings.empty() ? 0 : std::min(players, bookings.rbegin()->first / 2);

    // How many multisets of at most maxOff players there are.
    std::vector<double> ways(static_cast<std::size_t>(maxOff) + 1, 0.0);
    ways[0] = 1;
    for (const PlayerClass& c : classes) {
        std::vector<double> next(ways.size(), 0.0);
        for (std::size_t t = 0; t < ways.size(); ++t)
            for (int k = 0; k <= c.size && t + static_cast<std::size_t>(k) < ways.size(); ++k)
                next[t + static_cast<std::size_t>(k)] += ways[t];
        ways = next;
    }
    for (double w : ways) side.multisets += w;
    if (side.multisets > limit) return side;

    TwiceBooked q;
    std::map<std::array<int, 5>, double> memo;
    std::vector<int> counts(classes.size(), 0);
    std::vector<SentOff> off;
    std::vector<Component> comps;
    std::function<void(std::size_t, int)> walk = [&](std::size_t k, int used) {
        if (k == classes.size()) {
            int a = 0, b = 0, m1 = 0, m2 = 0;
            double multiplicity = 1;
            off.clear();
            for (std::size_t t = 0; t < classes.size(); ++t) {
                const PlayerClass& c = classes[t];
                (c.weight == 1 ? a : b) += counts[t];
                (c.weight == 1 ? m1 : m2) += c.size - counts[t];
                multiplicity *= choose(c.size, counts[t]);
                off.push_back(SentOff{c.row, c.value, counts[t]});
            }
            double p = used == 0 ? none : 0.0;
            for (const auto& [n, pn] : bookings) {
                const std::array<int, 5> key{a, b, m1, m2, n};
                auto it = memo.find(key);
                if (it == memo.end()) it = memo.emplace(key, exactlyThese(q, a, b, m1, m2, n, dc)).first;
                p += pn * multiplicity * it->second;
            }
            if (p > 0) comps.push_back(makeComponent(l, off, p, rules.extraTime));
            return;
        }
        for (int c = 0; c <= classes[k].size && used + c <= maxOff; ++c) {
            counts[k] = c;
            walk(k + 1, used + c);
        }
        counts[k] = 0;
    };
    walk(0, 0);
    side.components = mergeComponents(std::move(comps));
    side.built = true;
    return side;
}

// UN3: every entry is tested on its own, so the rows are independent of each
// other. Each row becomes a few options (one per total value sent off while
// extra time needs it, else one), and the components are their products.
Side un3Side(const Lineup& l, const Rules& rules, double limit) {
    Side side;
    const std::vector<PlayerClass> classes = playerClasses(l, false);
    const std::int32_t threshold = static_cast<std::int32_t>(rules.redCardRate) * l.hardness.total;
    const double p = l.hardness.total == 0 ? 0.0 : std::clamp<std::int32_t>(threshold, 0, 10000) / 10000.0;

    struct Option {
        double weight = 0;
        Dist row;
        int sentValue = 0;
    };
    std::vector<Option> options[6];
    for (int r = 1; r <= 5; ++r) {
        std::vector<PlayerClass> inRow;
        for (const PlayerClass& c : classes)
            if (c.row == r && p > 0) inRow.push_back(c);
        std::map<int, Option> bySum;  // sent-off value (0 for all while extra time is off)
        std::vector<int> counts(inRow.size(), 0);
        std::function<void(std::size_t)> walk = [&](std::size_t k) {
            if (k == inRow.size()) {
                double w = 1;
                int sum = 0;
                Dist loss = pointDist(0);
                for (std::size_t t = 0; t < inRow.size(); ++t) {
                    const PlayerClass& c = inRow[t];
                    w *= choose(c.size, counts[t]) * std::pow(p, counts[t]) * std::pow(1 - p, c.size - counts[t]);
                    sum += counts[t] * c.value;
                    if (counts[t] > 0) {
                        const Dist one = lossDist(r, c.value);
                        for (int n = 0; n < counts[t]; ++n) loss = combine(loss, one, +1);
                    }
                }
                if (w <= 0) return;
                Dist value = combine(pointDist(l.rowValues[r]), loss, -1);
                Option& o = bySum[rules.extraTime ? sum : 0];
                if (o.weight == 0) {
                    o.row = value;
                    for (double& x : o.row.p) x *= w;
                } else {
                    o.row = blend(o.row, 1.0, value, w);
                }
                o.weight += w;
                o.sentValue = rules.extraTime ? sum : 0;
                return;
            }
            for (int c = 0; c <= inRow[k].size; ++c) {
                counts[k] = c;
                walk(k + 1);
            }
            counts[k] = 0;
        };
        walk(0);
        for (auto& [sum, o] : bySum) {
            for (double& x : o.row.p) x /= o.weight;
            trim(o.row);
            options[r].push_back(std::move(o));
        }
    }
    side.multisets = 1;
    for (int r = 1; r <= 5; ++r) side.multisets *= static_cast<double>(options[r].size());
    if (side.multisets > limit) return side;

    std::size_t pick[6] = {};
    for (;;) {
        Component c;
        c.weight = 1;
        c.extra = l.rowValues;
        for (int r = 1; r <= 5; ++r) {
            const Option& o = options[r][pick[r]];
            c.weight *= o.weight;
            c.row[r] = o.row;
            c.extra[r] = static_cast<int16>(c.extra[r] - o.sentValue);
        }
        side.components.push_back(std::move(c));
        int r = 5;
        while (r >= 1 && ++pick[r] == options[r].size()) pick[r--] = 0;
        if (r < 1) break;
    }
    side.built = true;
    return side;
}

Side makeSide(const Lineup& l, const Rules& rules, const DisciplineMatrix& matrix, double limit) {
    Side side = rules.obf ? obfSide(l, rules, matrix, limit) : un3Side(l, rules, limit);
    side.tries = std::max<int>(l.hardness.total, 0);
    return side;
}

// ---- Goals against one defence ---------------------------------------------

// A defending side as its opponent's goals see it: the goalkeeper's
// distribution, one sweeper value, the penalty tries it concedes.
struct Defence {
    Dist keeper;
    int sweeper = 0;
    int tries = 0;
    double meanShot = 0;     // goal chance of one chance
    double meanPenalty = 0;  // expected penalty goals
    int needed = 0;          // the most chances asked for
    std::vector<Vec> pmf;    // pmf[c][x]: x goals from c chances and the penalties
    std::vector<Vec> cdf;    // cdf[c][x]: at most x goals

    void prepare(const Rules& r) {
        for (std::size_t i = 0; i < keeper.p.size(); ++i) {
            const int k = keeper.lo + static_cast<int>(i);
            meanShot += keeper.p[i] * shotProb(r, k, sweeper);
            meanPenalty += keeper.p[i] * tries * r.award * kickProb(r, k);
        }
    }

    // The goal distributions for 0..needed chances, averaged over the keeper.
    void build(const Rules& r) {
        pmf.assign(static_cast<std::size_t>(needed) + 1, Vec(static_cast<std::size_t>(needed + tries) + 1, 0.0));
        for (std::size_t i = 0; i < keeper.p.size(); ++i) {
            const double wk = keeper.p[i];
            if (wk == 0) continue;
            const int k = keeper.lo + static_cast<int>(i);
            const double s = shotProb(r, k, sweeper);
            const Vec pen = binomial(tries, r.award * kickProb(r, k));
            Vec shots(1, 1.0);
            for (int c = 0; c <= needed; ++c) {
                if (c > 0) {
                    shots.push_back(0.0);
                    for (int x = c; x >= 1; --x) shots[x] = shots[x] * (1 - s) + shots[x - 1] * s;
                    shots[0] *= 1 - s;
                }
                Vec& out = pmf[static_cast<std::size_t>(c)];
                for (std::size_t x = 0; x < shots.size(); ++x) {
                    if (shots[x] == 0) continue;
                    const double ws = wk * shots[x];
                    for (std::size_t y = 0; y < pen.size(); ++y) out[x + y] += ws * pen[y];
                }
            }
        }
        cdf = pmf;
        for (Vec& c : cdf)
            for (std::size_t x = 1; x < c.size(); ++x) c[x] += c[x - 1];
    }
};

// ---- Joint chance counts, accumulated per pair of defences -----------------

struct Grid {
    int n1 = 0, n2 = 0;  // cells c1 in 0..n1-1, c2 in 0..n2-1
    Vec v;
    void ensure(int c1, int c2) {
        if (c1 < n1 && c2 < n2) return;
        const int m1 = std::max(n1, c1 + 1), m2 = std::max(n2, c2 + 1);
        Vec w(static_cast<std::size_t>(m1) * static_cast<std::size_t>(m2), 0.0);
        for (int i = 0; i < n1; ++i)
            for (int j = 0; j < n2; ++j)
                w[static_cast<std::size_t>(i) * static_cast<std::size_t>(m2) + static_cast<std::size_t>(j)] =
                    v[static_cast<std::size_t>(i) * static_cast<std::size_t>(n2) + static_cast<std::size_t>(j)];
        v.swap(w);
        n1 = m1;
        n2 = m2;
    }
    double& at(int c1, int c2) {
        return v[static_cast<std::size_t>(c1) * static_cast<std::size_t>(n2) + static_cast<std::size_t>(c2)];
    }
    double at(int c1, int c2) const {
        return v[static_cast<std::size_t>(c1) * static_cast<std::size_t>(n2) + static_cast<std::size_t>(c2)];
    }
};

// The level-score continuation of a pair of components: after a level
// regular time, the chances of team 1 winning, of a draw, of team 2 winning.
struct Level {
    double win = 0, draw = 1, loss = 0;
};

Level shootout(const Rules& r, int k1, int k2) {
    if (r.penaltyMissPercent == 0 && k1 == 0 && k2 == 0) k1 = k2 = r.penaltyDie / 2;
    const double a = kickProb(r, k1);  // team 2 scores against team 1's keeper
    const double b = kickProb(r, k2);  // team 1 scores
    const Vec s1 = binomial(5, b), s2 = binomial(5, a);
    const std::array<double, 3> five = compare(s1, s2);
    Level out;
    out.win = five[0];
    out.loss = five[2];
    const int certain = certainKick(r, k1);
    if (certain != 0 && certain == certainKick(r, k2)) {
        out.draw = five[1];  // such a sudden death never ends
        return out;
    }
    // Sudden death over at most kMaxSuddenDeathPairs pairs.
    const double oneWins = b * (1 - a), twoWins = a * (1 - b), level = a * b + (1 - a) * (1 - b);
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
    }
    if (r.shootout) {
        const Level so = shootout(r, e1[kRowT], e2[kRowT]);
        out.win += out.draw * so.win;
        out.loss += out.draw * so.loss;
        out.draw *= so.draw;
    }
    return out;
}

// The chance counts (c1, c2) that one row difference adds: only the side
// that profits from it gets chances, so every point lies on an axis.
struct Axes {
    Vec first, second;  // first[k]: (k, 0); second[k]: (0, k); k >= 1
    double origin = 0;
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

std::vector<Point> points(const Axes& a) {
    std::vector<Point> out;
    if (a.origin > 0) out.push_back({0, 0, a.origin});
    for (std::size_t k = 1; k < a.first.size(); ++k)
        if (a.first[k] > 0) out.push_back({static_cast<int>(k), 0, a.first[k]});
    for (std::size_t k = 1; k < a.second.size(); ++k)
        if (a.second[k] > 0) out.push_back({0, static_cast<int>(k), a.second[k]});
    return out;
}

int maxC1(const std::vector<Point>& v) {
    int m = 0;
    for (const Point& p : v) m = std::max(m, p.c1);
    return m;
}
int maxC2(const std::vector<Point>& v) {
    int m = 0;
    for (const Point& p : v) m = std::max(m, p.c2);
    return m;
}

// The attack of one side against the defence of the other: d is the
// attacker's S minus the defender's V; the defender's sweeper counts half.
// The attacker gets max(0, d - sweeper / 2); where d < 0 the defender gets
// a quarter of his lead, rounded half up.
template <class Add>
void attackTerms(const Dist& d, int sweeper, Add add) {
    for (std::size_t i = 0; i < d.p.size(); ++i) {
        if (d.p[i] == 0) continue;
        const int x = d.lo + static_cast<int>(i);
        add(std::max(0, x - sweeper / 2), x < 0 ? (-x + 2) / 4 : 0, d.p[i]);
    }
}

class PairingComputation {
public:
    PairingComputation(const Rules& rules, const Side& one, const Side& two)
        : rules_(rules), one_(one), two_(two) {}

    ExactResult run() {
        keeperIds(one_, keepers1_);
        keeperIds(two_, keepers2_);
        const bool level = rules_.extraTime || rules_.shootout;
        for (std::size_t i = 0; i < one_.components.size(); ++i)
            for (std::size_t j = 0; j < two_.components.size(); ++j) pair(i, j, level);
        return contract(level);
    }

private:
    struct Accumulator {
        int defence1, defence2;  // team 1's defence (team 2's goals), team 2's
        Grid total, win, draw, loss;
    };

    void keeperIds(const Side& s, std::vector<int>& ids) {
        std::map<std::string, int> seen;
        for (const Component& c : s.components) {
            const Dist& d = c.row[kRowT];
            std::string key(reinterpret_cast<const char*>(&d.lo), sizeof d.lo);
            key.append(reinterpret_cast<const char*>(d.p.data()), d.p.size() * sizeof(double));
            ids.push_back(seen.emplace(key, static_cast<int>(seen.size())).first->second);
        }
    }

    int defence(const Side& s, const Component& c, int keeperId, int sweeper, int side) {
        const std::uint64_t key = (static_cast<std::uint64_t>(side) << 63) |
                                  (static_cast<std::uint64_t>(static_cast<std::uint32_t>(keeperId)) << 31) |
                                  static_cast<std::uint32_t>(sweeper + (1 << 20));
        auto [it, fresh] = defenceIds_.emplace(key, static_cast<int>(defences_.size()));
        if (fresh) {
            Defence d;
            d.keeper = c.row[kRowT];
            d.sweeper = sweeper;
            d.tries = s.tries;
            d.prepare(rules_);
            defences_.push_back(std::move(d));
        }
        return it->second;
    }

    Accumulator& accumulator(int d1, int d2) {
        const std::uint64_t key = (static_cast<std::uint64_t>(d1) << 32) | static_cast<std::uint32_t>(d2);
        auto [it, fresh] = accIds_.emplace(key, accs_.size());
        if (fresh) accs_.push_back(Accumulator{d1, d2, {}, {}, {}, {}});
        return accs_[it->second];
    }

    Level levelFor(const Component& x, const Component& y) {
        std::array<int16, 10> key;
        std::memcpy(key.data(), x.extra.row, sizeof x.extra.row);
        std::memcpy(key.data() + 5, y.extra.row, sizeof y.extra.row);
        auto it = levels_.find(key);
        if (it == levels_.end()) it = levels_.emplace(key, levelOutcome(rules_, x.extra, y.extra)).first;
        return it->second;
    }

    void pair(std::size_t i, std::size_t j, bool level) {
        const Component& x = one_.components[i];
        const Component& y = two_.components[j];
        const double w = x.weight * y.weight;
        if (w == 0) return;
        const Dist d1 = combine(x.row[kRowS], y.row[kRowV], -1);  // team 1's attack
        const Dist d2 = combine(y.row[kRowS], x.row[kRowV], -1);  // team 2's attack
        const Dist dm = combine(x.row[kRowM], y.row[kRowM], -1);
        Axes mid;
        for (std::size_t k = 0; k < dm.p.size(); ++k) {
            if (dm.p[k] == 0) continue;
            const int v = dm.lo + static_cast<int>(k);
            mid.add(v > 0 ? (v + 1) / 2 : 0, v < 0 ? (-v + 1) / 2 : 0, dm.p[k]);
        }
        const std::vector<Point> p3 = points(mid);
        const Level f = level ? levelFor(x, y) : Level{};
        const Dist& s1 = x.row[kRowA];
        const Dist& s2 = y.row[kRowA];
        for (std::size_t ia = 0; ia < s1.p.size(); ++ia) {
            if (s1.p[ia] == 0) continue;
            const int a1 = s1.lo + static_cast<int>(ia);
            Axes two;  // team 2's attack against team 1's sweeper
            attackTerms(d2, a1, [&](int own, int other, double p) { two.add(other, own, p); });
            const std::vector<Point> p2 = points(two);
            const int def1 = defence(one_, x, keepers1_[i], a1, 0);
            for (std::size_t ib = 0; ib < s2.p.size(); ++ib) {
                if (s2.p[ib] == 0) continue;
                const int a2 = s2.lo + static_cast<int>(ib);
                Axes one;
                attackTerms(d1, a2, [&](int own, int other, double p) { one.add(own, other, p); });
                const std::vector<Point> p1 = points(one);
                const int def2 = defence(two_, y, keepers2_[j], a2, 1);
                Accumulator& acc = accumulator(def1, def2);
                const int m1 = maxC1(p1) + maxC1(p2) + maxC1(p3), m2 = maxC2(p1) + maxC2(p2) + maxC2(p3);
                acc.total.ensure(m1, m2);
                if (level) {
                    acc.win.ensure(m1, m2);
                    acc.draw.ensure(m1, m2);
                    acc.loss.ensure(m1, m2);
                }
                defences_[static_cast<std::size_t>(def1)].needed =
                    std::max(defences_[static_cast<std::size_t>(def1)].needed, m2);
                defences_[static_cast<std::size_t>(def2)].needed =
                    std::max(defences_[static_cast<std::size_t>(def2)].needed, m1);
                const double wa = w * s1.p[ia] * s2.p[ib];
                for (const Point& u : p1)
                    for (const Point& v : p2) {
                        const double puv = wa * u.p * v.p;
                        for (const Point& t : p3) {
                            const int c1 = u.c1 + v.c1 + t.c1, c2 = u.c2 + v.c2 + t.c2;
                            const double q = puv * t.p;
                            acc.total.at(c1, c2) += q;
                            if (level) {
                                acc.win.at(c1, c2) += q * f.win;
                                acc.draw.at(c1, c2) += q * f.draw;
                                acc.loss.at(c1, c2) += q * f.loss;
                            }
                        }
                    }
            }
        }
    }

    ExactResult contract(bool level) {
        for (Defence& d : defences_) d.build(rules_);
        ExactResult out;
        for (const Accumulator& acc : accs_) {
            const Defence& against1 = defences_[static_cast<std::size_t>(acc.defence2)];  // team 1's goals
            const Defence& against2 = defences_[static_cast<std::size_t>(acc.defence1)];  // team 2's goals
            for (int c1 = 0; c1 < acc.total.n1; ++c1)
                for (int c2 = 0; c2 < acc.total.n2; ++c2) {
                    const double jt = acc.total.at(c1, c2);
                    if (jt == 0) continue;
                    const Vec& g1 = against1.pmf[static_cast<std::size_t>(c1)];
                    const Vec& f1 = against1.cdf[static_cast<std::size_t>(c1)];
                    const Vec& g2 = against2.pmf[static_cast<std::size_t>(c2)];
                    const Vec& f2 = against2.cdf[static_cast<std::size_t>(c2)];
                    double kw = 0, kd = 0, kl = 0;
                    for (std::size_t x = 1; x < g1.size(); ++x) kw += g1[x] * f2[std::min(x - 1, f2.size() - 1)];
                    for (std::size_t x = 0; x < std::min(g1.size(), g2.size()); ++x) kd += g1[x] * g2[x];
                    for (std::size_t y = 1; y < g2.size(); ++y) kl += g2[y] * f1[std::min(y - 1, f1.size() - 1)];
                    if (level) {
                        out.win += jt * kw + acc.win.at(c1, c2) * kd;
                        out.draw += acc.draw.at(c1, c2) * kd;
                        out.loss += jt * kl + acc.loss.at(c1, c2) * kd;
                    } else {
                        out.win += jt * kw;
                        out.draw += jt * kd;
                        out.loss += jt * kl;
                    }
                    out.goals1 += jt * (c1 * against1.meanShot + against1.meanPenalty);
                    out.goals2 += jt * (c2 * against2.meanShot + against2.meanPenalty);
                }
        }
        return out;
    }

    const Rules& rules_;
    const Side& one_;
    const Side& two_;
    std::vector<int> keepers1_, keepers2_;
    std::vector<Defence> defences_;
    std::unordered_map<std::uint64_t, int> defenceIds_;
    std::vector<Accumulator> accs_;
    std::unordered_map<std::uint64_t, std::size_t> accIds_;
    std::map<std::array<int16, 10>, Level> levels_;
};

}  // namespace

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

// The sums over all component pairs of what the pair loop does, formed from
// sums over each side alone (every term is a product of one function of
// each side).
struct CostTerms {
    double pairs = 0;     // component pairs
    double products = 0;  // sweeper pairs x points of the three differences
    double convolutions = 0;
};

CostTerms costTerms(const Side& one, const Side& two) {
    // Moments of one side: index bits 1 = s, 2 = v, 4 = m, weighted by the
    // sweeper count (a) or not (b).
    auto moments = [](const Side& side, std::array<double, 8>& a, std::array<double, 8>& b) {
        a.fill(0);
        b.fill(0);
        for (const Component& c : side.components) {
            const Shape sh = shapeOf(c);
            for (int bits = 0; bits < 8; ++bits) {
                double f = 1;
                if (bits & 1) f *= sh.s;
                if (bits & 2) f *= sh.v;
                if (bits & 4) f *= sh.m;
                a[static_cast<std::size_t>(bits)] += sh.sweepers * f;
                b[static_cast<std::size_t>(bits)] += f;
            }
        }
    };
    std::array<double, 8> a1, b1, a2, b2;
    moments(one, a1, b1);
    moments(two, a2, b2);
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

double exactCostEstimate(const Lineup& team1, const Lineup& team2, const SimParameters& params,
                         const DisciplineMatrix& matrix) {
    const Rules rules = rulesOf(params);
    const Side one = makeSide(team1, rules, matrix, kEstimateLimit);
    const Side two = makeSide(team2, rules, matrix, kEstimateLimit);
    const double building = 1e-6 * (one.multisets + two.multisets);
    // Too many to build: at least the pairs' own cost.
    if (!one.built || !two.built) return building + 2e-4 + 1e-5 * one.multisets * two.multisets;
    const CostTerms t = costTerms(one, two);
    // Seconds per unit, fitted on the benchmark's lineups under both rules
    // with and without extra time (within a factor of about 3 there; the
    // products are an upper bound, so elsewhere it errs on the high side).
    return building + 2e-4 + 1e-5 * t.pairs + 8e-10 * t.products + 2e-9 * t.convolutions;
}

ExactResult exactPairing(const Lineup& team1, const Lineup& team2, const SimParameters& params,
                         const DisciplineMatrix& matrix) {
    const Rules rules = rulesOf(params);
    constexpr double kAll = std::numeric_limits<double>::infinity();
    const Side one = makeSide(team1, rules, matrix, kAll);
    const Side two = makeSide(team2, rules, matrix, kAll);
    PairingComputation computation(rules, one, two);
    return computation.run();
}

}  // namespace kb
