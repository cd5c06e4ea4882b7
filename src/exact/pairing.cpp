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
#include "exact/goals.h"

namespace kb::exact_detail {

namespace {

class PairingComputation {
public:
    PairingComputation(const Rules& rules, const Side& one, const Side& two)
        : rules_(rules), one_(one), two_(two) {}

    ExactResult run() {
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

    struct SweeperTerms {
        double p;
        std::vector<Point> points;
        int defence;
        int max1, max2;
    };

    // What one pair of components shares across its sweeper values.
    struct PairTerms {
        std::size_t i, j;
        double weight;
        Dist attack1, attack2;  // S less the opposing V, team 1's and team 2's
        std::vector<Point> middle;
        Level level;
    };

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
        PairTerms t{i, j, w, combine(x.row[kRowS], y.row[kRowV], -1), combine(y.row[kRowS], x.row[kRowV], -1),
                    midfieldPoints(x, y), level ? levelFor(x, y) : Level{}};
        teamTwoSweepers(t);
        const Dist& s1 = x.row[kRowA];
        for (std::size_t ia = 0; ia < s1.p.size(); ++ia) {
            if (s1.p[ia] == 0) continue;
            const int a1 = s1.lo + static_cast<int>(ia);
            Axes two;  // team 2's attack against team 1's sweeper
            attackTerms(t.attack2, a1, [&](int own, int other, double p) { two.add(other, own, p); });
            const std::vector<Point> p2 = points(two);
            const int def1 = defence(one_, x, one_.keeperIds[i], a1, 0);
            sweepers2(t, s1.p[ia], def1, p2, level);
        }
    }

    // Team 2's sweeper values of the pair: their weights, team 1's chance
    // points against each and the defence it makes (they do not depend on
    // team 1's sweeper).
    void teamTwoSweepers(const PairTerms& t) {
        const Component& y = two_.components[t.j];
        const Dist& s2 = y.row[kRowA];
        sweepers2_.clear();
        for (std::size_t ib = 0; ib < s2.p.size(); ++ib) {
            if (s2.p[ib] == 0) continue;
            const int a2 = s2.lo + static_cast<int>(ib);
            Axes one;
            attackTerms(t.attack1, a2, [&](int own, int other, double p) { one.add(own, other, p); });
            SweeperTerms st{s2.p[ib], points(one), defence(two_, y, two_.keeperIds[t.j], a2, 1), 0, 0};
            st.max1 = maxC1(st.points);
            st.max2 = maxC2(st.points);
            sweepers2_.push_back(std::move(st));
        }
    }

    // One sweeper value of team 1 (weight pa, defence def1, team 2's chance
    // points p2 against it) with every sweeper value of team 2.
    void sweepers2(const PairTerms& t, double pa, int def1, const std::vector<Point>& p2, bool level) {
        const int base1 = maxC1(p2) + maxC1(t.middle), base2 = maxC2(p2) + maxC2(t.middle);
        for (const SweeperTerms& st : sweepers2_) {
            const std::vector<Point>& p1 = st.points;
            const int def2 = st.defence;
            Accumulator& acc = accumulator(def1, def2);
            const int m1 = st.max1 + base1, m2 = st.max2 + base2;
            acc.total.ensure(m1, m2);
            if (level) {
                acc.win.ensure(m1, m2);
                acc.draw.ensure(m1, m2);
                acc.loss.ensure(m1, m2);
            }
            Defence& d1 = defences_[static_cast<std::size_t>(def1)];
            Defence& d2 = defences_[static_cast<std::size_t>(def2)];
            d1.needed = std::max(d1.needed, m2);
            d2.needed = std::max(d2.needed, m1);
            add(acc, t.weight * pa * st.p, p1, p2, t.middle, t.level, level);
        }
    }

    // The joint chance counts of the three differences, weighted by wa.
    static void add(Accumulator& acc, double wa, const std::vector<Point>& p1, const std::vector<Point>& p2,
                    const std::vector<Point>& p3, const Level& f, bool level) {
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

    // Team 2's goal kernels for one count c1 of team 1's chances, summed over
    // team 2's counts c2 with the weights of the cells (c1, c2): rows of
    // `len` values, total x cdf, total x pmf and, after a level regular
    // time, win, draw and loss x pmf. (The cdf row is the running sum of the
    // pmf row.) Returns false when the row is empty.
    struct TeamTwoSums {
        std::size_t len = 0;
        Vec cdf, pmf, win, draw, loss;
        double weight = 0, chances = 0;  // sums of the totals and of total x c2
    };

    static bool sumTeamTwo(const Accumulator& acc, int c1, const Defence& against2, bool level, TeamTwoSums& s) {
        s.len = against2.pmf[0].size();
        s.pmf.assign(s.len, 0.0);
        if (level)
            for (Vec* v : {&s.win, &s.draw, &s.loss}) v->assign(s.len, 0.0);
        s.weight = s.chances = 0;
        for (int c2 = 0; c2 < acc.total.n2; ++c2) {
            const double jt = acc.total.at(c1, c2);
            if (jt == 0) continue;
            s.weight += jt;
            s.chances += jt * c2;
            const Vec& g2 = against2.pmf[static_cast<std::size_t>(c2)];
            // c chances and the penalty tries give at most c + tries goals.
            const std::size_t m = std::min(s.len, static_cast<std::size_t>(c2 + against2.tries) + 1);
            for (std::size_t y = 0; y < m; ++y) s.pmf[y] += jt * g2[y];
            if (!level) continue;
            const double w = acc.win.at(c1, c2), d = acc.draw.at(c1, c2), l = acc.loss.at(c1, c2);
            for (std::size_t y = 0; y < m; ++y) {
                s.win[y] += w * g2[y];
                s.draw[y] += d * g2[y];
                s.loss[y] += l * g2[y];
            }
        }
        s.cdf = s.pmf;
        for (std::size_t y = 1; y < s.len; ++y) s.cdf[y] += s.cdf[y - 1];
        return s.weight != 0;
    }

    // Team 1's goals from c1 chances against team 2's summed kernels.
    static void contractRow(int c1, const Defence& against1, const Defence& against2, const TeamTwoSums& s,
                            bool level, ExactResult& out) {
        const Vec& g1 = against1.pmf[static_cast<std::size_t>(c1)];
        const std::size_t n = std::min(g1.size(), static_cast<std::size_t>(c1 + against1.tries) + 1);
        double kw = 0, kl = 0, dt = 0, dw = 0, dd = 0, dl = 0;
        for (std::size_t x = 1; x < n; ++x) kw += g1[x] * s.cdf[std::min(x - 1, s.len - 1)];
        double atMost = 0;  // team 1 scores at most y - 1
        for (std::size_t y = 1; y < s.len; ++y) {
            if (y - 1 < g1.size()) atMost += g1[y - 1];
            kl += s.pmf[y] * atMost;
        }
        for (std::size_t x = 0; x < std::min(n, s.len); ++x) {
            dt += g1[x] * s.pmf[x];
            if (!level) continue;
            dw += g1[x] * s.win[x];
            dd += g1[x] * s.draw[x];
            dl += g1[x] * s.loss[x];
        }
        out.win += kw + (level ? dw : 0.0);
        out.draw += level ? dd : dt;
        out.loss += kl + (level ? dl : 0.0);
        out.goals1 += s.weight * (c1 * against1.meanShot + against1.meanPenalty);
        out.goals2 += s.chances * against2.meanShot + s.weight * against2.meanPenalty;
    }

    ExactResult contract(bool level) {
        for (Defence& d : defences_) d.build(rules_);
        ExactResult out;
        TeamTwoSums sums;
        for (const Accumulator& acc : accs_) {
            const Defence& against1 = defences_[static_cast<std::size_t>(acc.defence2)];  // team 1's goals
            const Defence& against2 = defences_[static_cast<std::size_t>(acc.defence1)];  // team 2's goals
            for (int c1 = 0; c1 < acc.total.n1; ++c1)
                if (sumTeamTwo(acc, c1, against2, level, sums)) contractRow(c1, against1, against2, sums, level, out);
        }
        return out;
    }

    const Rules& rules_;
    const Side& one_;
    const Side& two_;
    std::vector<Defence> defences_;
    std::unordered_map<std::uint64_t, int> defenceIds_;
    std::vector<Accumulator> accs_;
    std::unordered_map<std::uint64_t, std::size_t> accIds_;
    std::map<std::array<int16, 10>, Level> levels_;
    std::vector<SweeperTerms> sweepers2_;  // of the pair at hand
};

}  // namespace

ExactResult computePairing(const Rules& rules, const Side& one, const Side& two) {
    PairingComputation computation(rules, one, two);
    return computation.run();
}

}  // namespace kb::exact_detail
