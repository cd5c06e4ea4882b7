// OBF: which players the bookings send off, and the side they leave.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "exact/sides_internal.h"
#include "sim/rules.h"

namespace kb::exact_detail {

namespace {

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

// The numbers of bookings n >= 2 of a side with their chances, from the
// ten equally likely matrix rows, and the chance of a row with which nobody
// can be sent off.
struct BookingLaw {
    std::map<int, double> bookings;
    double none = 0;
};

BookingLaw bookingLaw(const Lineup& l, const DisciplineMatrix& matrix) {
    const int dc = tableSize(l);
    const int column = bookingColumn(l.hardness.total);
    std::map<int, int> bookingRows;  // n >= 2: the rows that give n
    int noneRows = 0;
    for (int row = 1; row <= 10; ++row) {
        const int n = matrix.at(row, column);
        if (n < 2 || dc < 1)
            ++noneRows;
        else
            ++bookingRows[n];
    }
    BookingLaw law;
    law.none = noneRows / 10.0;
    for (const auto& [n, rows] : bookingRows) law.bookings[n] = rows / 10.0;
    return law;
}

// How many multisets of at most maxOff players there are.
double multisetCount(const std::vector<PlayerClass>& classes, int maxOff) {
    std::vector<double> ways(static_cast<std::size_t>(maxOff) + 1, 0.0);
    ways[0] = 1;
    for (const PlayerClass& c : classes) {
        std::vector<double> next(ways.size(), 0.0);
        for (std::size_t t = 0; t < ways.size(); ++t)
            for (int k = 0; k <= c.size && t + static_cast<std::size_t>(k) < ways.size(); ++k)
                next[t + static_cast<std::size_t>(k)] += ways[t];
        ways = next;
    }
    double total = 0;
    for (double w : ways) total += w;
    return total;
}

// The walk over every multiset of at most maxOff sent-off players: one
// component each, weighted by the chance that exactly these are sent off.
struct ObfWalk {
    const Lineup& lineup;
    const Rules& rules;
    const std::vector<PlayerClass>& classes;
    const BookingLaw& law;
    int dc;
    int maxOff;
    WorkMeter& meter;
    TwiceBooked q;
    std::map<std::array<int, 5>, double> memo;
    std::vector<int> counts;
    std::vector<SentOff> off;
    std::vector<Component> comps;

    void leaf(int used) {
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
        double p = used == 0 ? law.none : 0.0;
        for (const auto& [n, pn] : law.bookings) {
            const std::array<int, 5> key{a, b, m1, m2, n};
            auto it = memo.find(key);
            if (it == memo.end()) {
                // Each term of the sum a walk over the draws or, for many
                // bookings, a sum over which players have fewer than two.
                const double states = (a + 1.0) * (a + 2) / 2 * (b + 1.0) * (b + 2) / 2;
                if (!meter.spend(kSideStep * ((m1 + m2 + 1.0) * (n > 300 ? 200 * states : 4) + 300 * states))) return;
                it = memo.emplace(key, exactlyThese(q, a, b, m1, m2, n, dc)).first;
            }
            p += pn * multiplicity * it->second;
        }
        if (p > 0) comps.push_back(makeComponent(lineup, off, p, rules.extraTime));
    }

    void walk(std::size_t k, int used) {
        if (meter.stopped) return;
        if (k == classes.size()) {
            // A leaf asks for each booking count a sum over the players
            // outside (the table of twice-booked chances is kept).
            // and each component is formed and merged (rows convolved, keys compared).
            if (meter.spend(kSideStep * (static_cast<double>(law.bookings.size() + 1) * (dc + 1) * 4 +
                                         40.0 * classes.size() + 3000)))
                leaf(used);
            return;
        }
        for (int c = 0; c <= classes[k].size && used + c <= maxOff; ++c) {
            counts[k] = c;
            walk(k + 1, used + c);
        }
        counts[k] = 0;
    }
};

}  // namespace

Side obfSide(const Lineup& l, const Rules& rules, const DisciplineMatrix& matrix, double limit, WorkMeter& meter) {
    Side side;
    const std::vector<PlayerClass> classes = playerClasses(l, true);
    const BookingLaw law = bookingLaw(l, matrix);
    int players = 0;
    for (const PlayerClass& c : classes) players += c.size;
    const int maxOff = law.bookings.empty() ? 0 : std::min(players, law.bookings.rbegin()->first / 2);
    side.multisets = multisetCount(classes, maxOff);
    if (side.multisets > limit) return side;

    ObfWalk w{l, rules, classes, law, tableSize(l), maxOff, meter, {}, {}, std::vector<int>(classes.size(), 0), {}, {}};
    w.walk(0, 0);
    if (meter.stopped) return side;
    side.components = mergeComponents(std::move(w.comps));
    side.built = true;
    return side;
}

}  // namespace kb::exact_detail
