// UN3 with extra time: the score grids from the rows (see un3.h).
//
// Every group gives its regular chances to one side only: an attack to the
// attacker, or to the defender when his defence leads; the midfield to the
// side ahead. So each group splits into a part on team 1's axis of the joint
// counts (c2 = 0) and a part on team 2's (c1 = 0 < c2), each a law over its
// one count and both sides' extra-time chances, and the law of the whole
// pairing is a sum over which groups lie on team 1's axis (eight ways) of a
// team-1 factor (those groups' parts convolved) times a team-2 factor (the
// others'), the extra-time chances of the two convolved.
//
// The regular grid needs only the counts. A level regular score d needs, per
// way, the team-1 factor contracted with team 1's goal laws at d and the
// team-2 factor with team 2's, then the two convolved over the extra-time
// chances: a few lanes per level score in place of the joint law of the
// extra-time goals in every cell of the counts. The extra-time chances turn
// into goals once per class of extra-time keepers and sweepers, at the end.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "exact/contraction.h"
#include "exact/goals.h"
#include "exact/scores.h"
#include "exact/un3.h"
#include "exact/un3_groups.h"

namespace kb::exact_detail {

namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// One axis part or factor: a law over one side's regular count c < n and
// the extra-time chances x1 < w1, x2 < w2 (n 0: no weight at all).
struct AxisLaw {
    int n = 0, w1 = 1, w2 = 1;
    Vec p;  // p[(c * w1 + x1) * w2 + x2]

    bool empty() const { return n == 0; }
    std::size_t block() const { return at(w1) * at(w2); }
    const double* row(int c) const { return p.data() + at(c) * block(); }
    double total(int c) const {
        double t = 0;
        for (std::size_t k = 0; k < block(); ++k) t += row(c)[k];
        return t;
    }
};

AxisLaw unitLaw() {
    AxisLaw u;
    u.n = 1;
    u.p = {1.0};
    return u;
}

// Whether every point of the group gives chances to one side only.
bool oneSided(const GroupLaw& g) {
    return std::none_of(g.begin(), g.end(), [](const GroupPoint& p) { return p.c1 > 0 && p.c2 > 0; });
}

// The group's part on team 1's axis (c2 = 0, counted by c1) or on team 2's
// (c2 > 0, counted by c2).
AxisLaw axisPart(const GroupLaw& g, bool teamOne) {
    auto on = [teamOne](const GroupPoint& p) { return teamOne ? p.c2 == 0 : p.c2 > 0; };
    AxisLaw a;
    a.w1 = a.w2 = 0;
    for (const GroupPoint& p : g)
        if (on(p) && p.p != 0) {
            a.n = std::max(a.n, (teamOne ? p.c1 : p.c2) + 1);
            a.w1 = std::max(a.w1, p.x1 + 1);
            a.w2 = std::max(a.w2, p.x2 + 1);
        }
    if (a.n == 0) return AxisLaw{};
    a.p.assign(at(a.n) * a.block(), 0.0);
    for (const GroupPoint& p : g)
        if (on(p)) a.p[(at(teamOne ? p.c1 : p.c2) * at(a.w1) + at(p.x1)) * at(a.w2) + at(p.x2)] += p.p;
    return a;
}

std::size_t nonzero(const Vec& v) {
    return static_cast<std::size_t>(std::count_if(v.begin(), v.end(), [](double x) { return x != 0; }));
}

// a convolved with b in all three values; false when the meter stopped.
bool convolve(const AxisLaw& a, const AxisLaw& b, WorkMeter& meter, AxisLaw& out) {
    out = AxisLaw{};
    if (a.empty() || b.empty()) return true;
    out.n = a.n + b.n - 1;
    out.w1 = a.w1 + b.w1 - 1;
    out.w2 = a.w2 + b.w2 - 1;
    struct Term {
        std::size_t offset;  // of b's entry in out's layout
        double p;
    };
    std::vector<Term> terms;
    for (int c = 0; c < b.n; ++c)
        for (int x1 = 0; x1 < b.w1; ++x1)
            for (int x2 = 0; x2 < b.w2; ++x2) {
                const double q = b.row(c)[at(x1) * at(b.w2) + at(x2)];
                if (q != 0) terms.push_back({(at(c) * at(out.w1) + at(x1)) * at(out.w2) + at(x2), q});
            }
    const std::size_t size = at(out.n) * out.block();
    if (!meter.hold(size) ||
        !meter.spend(kAxisStep * (static_cast<double>(nonzero(a.p)) * static_cast<double>(terms.size()) +
                                  static_cast<double>(a.p.size() + b.p.size()))))
        return false;
    out.p.assign(size, 0.0);
    for (int c = 0; c < a.n; ++c)
        for (int x1 = 0; x1 < a.w1; ++x1)
            for (int x2 = 0; x2 < a.w2; ++x2) {
                const double q = a.row(c)[at(x1) * at(a.w2) + at(x2)];
                if (q == 0) continue;
                double* base = out.p.data() + (at(c) * at(out.w1) + at(x1)) * at(out.w2) + at(x2);
                for (const Term& t : terms) base[t.offset] += q * t.p;
            }
    return true;
}

// The axis parts of a group on both axes.
struct Parts {
    AxisLaw one, two;
};

Parts partsOf(const GroupLaw& g) { return Parts{axisPart(g, true), axisPart(g, false)}; }

// A factor contracted with a side's goal laws at every level score: per
// d < levels, the law of the extra-time chances weighted by P(d goals).
struct LevelLanes {
    int levels = 0, w1 = 1, w2 = 1;
    Vec p;  // p[(d * w1 + x1) * w2 + x2]
    std::size_t nonzero = 0;
};

bool contractLevels(const AxisLaw& f, const Defence& against, int levels, WorkMeter& meter, LevelLanes& out) {
    out.levels = levels;
    out.w1 = f.w1;
    out.w2 = f.w2;
    const std::size_t block = f.block();
    const auto rows = static_cast<double>(f.n);
    if (!meter.hold(at(levels) * block) ||
        !meter.spend(kLevelStep * rows * std::min<double>(levels, rows / 2 + against.tries + 1) *
                     static_cast<double>(block)))
        return false;
    out.p.assign(at(levels) * block, 0.0);
    for (int c = 0; c < f.n; ++c) {
        const Vec& goals = against.pmf[at(c)];
        const int top = std::min({levels, static_cast<int>(goals.size()), c + against.tries + 1});
        const double* src = f.row(c);
        for (int d = 0; d < top; ++d) {
            const double g = goals[at(d)];
            if (g == 0) continue;
            double* dst = out.p.data() + at(d) * block;
            for (std::size_t k = 0; k < block; ++k) dst[k] += g * src[k];
        }
    }
    out.nonzero = nonzero(out.p);
    return true;
}

// The level scores' extra-time chances of one class of extra-time keepers
// and sweepers: per d, lanes x1 < w1 by x2 < w2.
struct LevelClass {
    int keeper1 = 0, sweeper1 = 0, keeper2 = 0, sweeper2 = 0;  // extra-time values
    Vec lanes;
};

class Un3Scores {
public:
    Un3Scores(const Rules& rules, const Un3Side& one, const Un3Side& two, WorkMeter& meter)
        : rules_(rules), one_(one), two_(two), meter_(meter), pairs_(rules, meter) {}

    // False when the groups do not split by sides (the caller takes the
    // lanes of the goals then) or when the meter stopped (meter.stopped).
    bool run(Grid& regular, Grid& final) {
        if (!un3Groups(rules_, one_, two_, meter_, g_)) return false;
        if (!oneSided(g_.mid) || !std::all_of(g_.attack1.begin(), g_.attack1.end(), oneSided) ||
            !std::all_of(g_.attack2.begin(), g_.attack2.end(), oneSided))
            return false;
        most1_ = g_.mostExtraChances(&GroupPoint::x1);
        most2_ = g_.mostExtraChances(&GroupPoint::x2);
        pairs_.setLanes(1);
        if (!registerDefences() || !pairs_.buildDefences()) return false;
        sizeGrids(regular);
        mid_ = partsOf(g_.mid);
        for (const GroupLaw& a : g_.attack1) attack1_.push_back(partsOf(a));
        for (const GroupLaw& b : g_.attack2) attack2_.push_back(partsOf(b));
        for (std::size_t i1 = 0; i1 < g_.sweepers1.size(); ++i1)
            for (std::size_t i2 = 0; i2 < g_.sweepers2.size(); ++i2)
                if (!sweeperPair(i1, i2)) return false;
        return contractCounts(regular) && finish(regular, final);
    }

private:
    // The most regular chances of each side for a pair of sweeper states.
    std::pair<int, int> mostChances(std::size_t i1, std::size_t i2) const {
        const GroupLaw& a = g_.attack1[i2];
        const GroupLaw& b = g_.attack2[i1];
        return {maxOf(a, &GroupPoint::c1) + maxOf(b, &GroupPoint::c1) + maxOf(g_.mid, &GroupPoint::c1),
                maxOf(a, &GroupPoint::c2) + maxOf(b, &GroupPoint::c2) + maxOf(g_.mid, &GroupPoint::c2)};
    }

    int defence1(std::size_t k1, std::size_t i1) {
        return pairs_.defence(0, static_cast<int>(k1), g_.keepers1[k1].regular, g_.sweepers1[i1].reg, one_.tries);
    }
    int defence2(std::size_t k2, std::size_t i2) {
        return pairs_.defence(1, static_cast<int>(k2), g_.keepers2[k2].regular, g_.sweepers2[i2].reg, two_.tries);
    }

    // Every pair of defences with the most chances asked of it, before the
    // goal laws are built.
    bool registerDefences() {
        for (std::size_t i1 = 0; i1 < g_.sweepers1.size(); ++i1)
            for (std::size_t i2 = 0; i2 < g_.sweepers2.size(); ++i2) {
                const auto [m1, m2] = mostChances(i1, i2);
                for (std::size_t k1 = 0; k1 < g_.keepers1.size(); ++k1)
                    for (std::size_t k2 = 0; k2 < g_.keepers2.size(); ++k2)
                        if (pairs_.accumulator(defence1(k1, i1), defence2(k2, i2), m1, m2) == nullptr) return false;
            }
        return true;
    }

    // The regular grid as large as the goals of the defences allow.
    void sizeGrids(Grid& regular) {
        len1_ = len2_ = 1;
        for (const Accumulator& acc : pairs_.accumulators()) {
            len1_ = std::max(len1_, static_cast<int>(pairs_.defences()[at(acc.defence2)].pmf[0].size()));
            len2_ = std::max(len2_, static_cast<int>(pairs_.defences()[at(acc.defence1)].pmf[0].size()));
        }
        levels_ = std::min(len1_, len2_);
        regular = Grid{};
        regular.ensure(len1_ - 1, len2_ - 1);
    }

    // The factors of the eight ways of one pair of sweeper states: way s
    // has group k (0 team 1's attack, 1 team 2's, 2 the midfield) on team
    // 1's axis when bit k of s is set.
    bool factors(std::size_t i1, std::size_t i2, std::array<AxisLaw, 8>& one, std::array<AxisLaw, 8>& two) {
        const std::array<const Parts*, 3> parts{&attack1_[i2], &attack2_[i1], &mid_};
        std::array<AxisLaw, 8> byTeamTwo;  // by the set of groups on team 2's axis
        one[0] = byTeamTwo[0] = unitLaw();
        for (unsigned s = 1; s < 8; ++s) {
            const unsigned low = s & (s - 1);
            const Parts& p = *parts[static_cast<std::size_t>(std::countr_zero(s))];
            if (low == 0) {
                one[s] = p.one;
                byTeamTwo[s] = p.two;
                continue;
            }
            if (!convolve(one[low], p.one, meter_, one[s]) || !convolve(byTeamTwo[low], p.two, meter_, byTeamTwo[s]))
                return false;
        }
        for (unsigned s = 0; s < 8; ++s) two[s] = byTeamTwo[7 - s];
        return true;
    }

    // The joint law of the counts of one pair of sweeper states.
    bool countsOf(const std::array<AxisLaw, 8>& one, const std::array<AxisLaw, 8>& two, Grid& counts) {
        counts = Grid{};
        for (unsigned s = 0; s < 8; ++s)
            if (!one[s].empty() && !two[s].empty()) counts.ensure(one[s].n - 1, two[s].n - 1);
        if (counts.n1 == 0) return true;
        if (!meter_.hold(counts.v.size())) return false;
        for (unsigned s = 0; s < 8; ++s) {
            if (one[s].empty() || two[s].empty()) continue;
            if (!meter_.spend(kAxisStep * static_cast<double>(one[s].p.size() + two[s].p.size()) +
                              kCountStep * static_cast<double>(one[s].n) * two[s].n))
                return false;
            Vec t2(at(two[s].n));
            for (int c2 = 0; c2 < two[s].n; ++c2) t2[at(c2)] = two[s].total(c2);
            for (int c1 = 0; c1 < one[s].n; ++c1) {
                const double t1 = one[s].total(c1);
                if (t1 == 0) continue;
                for (int c2 = 0; c2 < two[s].n; ++c2) counts.at(c1, c2) += t1 * t2[at(c2)];
            }
        }
        return true;
    }

    bool sweeperPair(std::size_t i1, std::size_t i2) {
        std::array<AxisLaw, 8> one, two;
        Grid counts;
        if (!factors(i1, i2, one, two) || !countsOf(one, two, counts)) return false;
        const std::size_t n1 = g_.keepers1.size(), n2 = g_.keepers2.size();
        // Team 1's factors against team 2's defences, team 2's against team 1's.
        std::vector<std::array<LevelLanes, 8>> lanes1(n2), lanes2(n1);
        for (std::size_t k2 = 0; k2 < n2; ++k2)
            for (unsigned s = 0; s < 8; ++s)
                if (!one[s].empty() && !two[s].empty() &&
                    !contractLevels(one[s], pairs_.defences()[at(defence2(k2, i2))], levels_, meter_, lanes1[k2][s]))
                    return false;
        for (std::size_t k1 = 0; k1 < n1; ++k1)
            for (unsigned s = 0; s < 8; ++s)
                if (!one[s].empty() && !two[s].empty() &&
                    !contractLevels(two[s], pairs_.defences()[at(defence1(k1, i1))], levels_, meter_, lanes2[k1][s]))
                    return false;
        const auto [m1, m2] = mostChances(i1, i2);
        for (std::size_t k1 = 0; k1 < n1; ++k1)
            for (std::size_t k2 = 0; k2 < n2; ++k2) {
                const double w = g_.keepers1[k1].p * g_.sweepers1[i1].p * g_.keepers2[k2].p * g_.sweepers2[i2].p;
                Accumulator* acc = pairs_.accumulator(defence1(k1, i1), defence2(k2, i2), m1, m2);
                if (acc == nullptr || !meter_.spend(kCountStep * static_cast<double>(counts.v.size()))) return false;
                for (int c1 = 0; c1 < counts.n1; ++c1)
                    for (int c2 = 0; c2 < counts.n2; ++c2) acc->counts.at(c1, c2) += w * counts.at(c1, c2);
                LevelClass* level = classOf(k1, i1, k2, i2);
                if (level == nullptr) return false;
                for (unsigned s = 0; s < 8; ++s)
                    if (!one[s].empty() && !two[s].empty() && !addLevels(lanes1[k2][s], lanes2[k1][s], w, *level))
                        return false;
            }
        return true;
    }

    // The class of a pair of states by their extra-time keepers and sweepers.
    LevelClass* classOf(std::size_t k1, std::size_t i1, std::size_t k2, std::size_t i2) {
        const std::array<int, 4> key{g_.keepers1[k1].et, g_.sweepers1[i1].et, g_.keepers2[k2].et,
                                     g_.sweepers2[i2].et};
        auto [it, fresh] = classIds_.emplace(key, classes_.size());
        if (fresh) {
            const std::size_t size = at(levels_) * at(most1_ + 1) * at(most2_ + 1);
            if (!meter_.hold(size)) return nullptr;
            classes_.push_back(LevelClass{key[0], key[1], key[2], key[3], Vec(size, 0.0)});
        }
        return &classes_[it->second];
    }

    // w times the extra-time chances of both factors convolved, at every
    // level score.
    bool addLevels(const LevelLanes& a, const LevelLanes& b, double w, LevelClass& level) {
        if (!meter_.spend(kLevelStep * static_cast<double>(a.nonzero) * static_cast<double>(b.w1 * b.w2)))
            return false;
        const std::size_t ba = at(a.w1) * at(a.w2), bb = at(b.w1) * at(b.w2), width = at(most2_ + 1);
        const std::size_t plane = at(most1_ + 1) * width;
        for (int d = 0; d < levels_; ++d) {
            const double* pa = a.p.data() + at(d) * ba;
            const double* pb = b.p.data() + at(d) * bb;
            double* out = level.lanes.data() + at(d) * plane;
            for (int x1 = 0; x1 < a.w1; ++x1)
                for (int x2 = 0; x2 < a.w2; ++x2) {
                    const double q = pa[at(x1) * at(a.w2) + at(x2)];
                    if (q == 0) continue;
                    const double wq = w * q;
                    for (int y1 = 0; y1 < b.w1; ++y1) {
                        double* o = out + at(x1 + y1) * width + at(x2);
                        const double* r = pb + at(y1) * at(b.w2);
                        for (int y2 = 0; y2 < b.w2; ++y2) o[y2] += wq * r[y2];
                    }
                }
        }
        return true;
    }

    // The regular grid from the counts of every pair of defences.
    bool contractCounts(Grid& regular) {
        Vec row;
        for (const Accumulator& acc : pairs_.accumulators()) {
            const Defence& against1 = pairs_.defences()[at(acc.defence2)];  // team 1's goals
            const Defence& against2 = pairs_.defences()[at(acc.defence1)];  // team 2's goals
            const Grid& g = acc.counts;
            const std::size_t l1 = against1.pmf[0].size(), l2 = against2.pmf[0].size();
            for (int c1 = 0; c1 < g.n1; ++c1) {
                if (!meter_.spend(kScoreStep * static_cast<double>(g.n2) * static_cast<double>(l2) +
                                  kScoreStep * static_cast<double>(l1 * l2)))
                    return false;
                row.assign(l2, 0.0);
                bool any = false;
                for (int c2 = 0; c2 < g.n2; ++c2) {
                    const double w = g.at(c1, c2);
                    if (w == 0) continue;
                    any = true;
                    const Vec& g2 = against2.pmf[at(c2)];
                    const std::size_t m = std::min(l2, at(c2 + against2.tries) + 1);
                    for (std::size_t y = 0; y < m; ++y) row[y] += w * g2[y];
                }
                if (!any) continue;
                const Vec& g1 = against1.pmf[at(c1)];
                for (std::size_t x = 0; x < l1; ++x) {
                    if (g1[x] == 0) continue;
                    for (std::size_t y = 0; y < l2; ++y) regular.at(static_cast<int>(x), static_cast<int>(y)) += g1[x] * row[y];
                }
            }
        }
        return !meter_.stopped;
    }

    // The final grid: the regular one off its diagonal, and each level score
    // d carried on by the extra-time goals, binomial over the chances of its
    // lanes, class by class.
    bool finish(const Grid& regular, Grid& final) {
        final = regular;
        for (int d = 0; d < std::min(final.n1, final.n2); ++d) final.at(d, d) = 0;
        final.ensure(len1_ - 1 + most1_, len2_ - 1 + most2_);
        const std::size_t width = at(most2_ + 1), plane = at(most1_ + 1) * width;
        Vec mixed(at(most1_ + 1) * width);  // by x1 and team 2's extra-time goals
        for (const LevelClass& c : classes_) {
            if (!meter_.spend(kLevelStep * static_cast<double>(levels_) * static_cast<double>(plane) *
                              static_cast<double>(most1_ + most2_ + 2) / 2))
                return false;
            const std::vector<Vec> goals1 = binomialRows(most1_, shotProb(rules_, c.keeper2, c.sweeper2));
            const std::vector<Vec> goals2 = binomialRows(most2_, shotProb(rules_, c.keeper1, c.sweeper1));
            for (int d = 0; d < levels_; ++d) {
                const double* lanes = c.lanes.data() + at(d) * plane;
                std::fill(mixed.begin(), mixed.end(), 0.0);
                for (int x1 = 0; x1 <= most1_; ++x1)
                    for (int x2 = 0; x2 <= most2_; ++x2) {
                        const double q = lanes[at(x1) * width + at(x2)];
                        if (q == 0) continue;
                        const Vec& b = goals2[at(x2)];
                        for (std::size_t e = 0; e < b.size(); ++e) mixed[at(x1) * width + e] += q * b[e];
                    }
                for (int x1 = 0; x1 <= most1_; ++x1) {
                    const Vec& b = goals1[at(x1)];
                    for (std::size_t e1 = 0; e1 < b.size(); ++e1)
                        for (int e2 = 0; e2 <= most2_; ++e2) {
                            const double q = mixed[at(x1) * width + at(e2)];
                            if (q != 0) final.at(d + static_cast<int>(e1), d + e2) += q * b[e1];
                        }
                }
            }
        }
        return !meter_.stopped;
    }

    const Rules& rules_;
    const Un3Side& one_;
    const Un3Side& two_;
    WorkMeter& meter_;
    DefencePairs pairs_;
    Un3Groups g_;
    int most1_ = 0, most2_ = 0;  // the most extra-time chances of each side
    int len1_ = 1, len2_ = 1, levels_ = 1;
    Parts mid_;
    std::vector<Parts> attack1_, attack2_;  // per sweeper state of the defending side
    std::vector<LevelClass> classes_;
    std::map<std::array<int, 4>, std::size_t> classIds_;
};

}  // namespace

bool un3Scores(const Rules& rules, const Un3Side& one, const Un3Side& two, WorkMeter& meter, Grid& regular,
               Grid& final) {
    {
        Un3Scores byWays(rules, one, two, meter);
        if (byWays.run(regular, final)) return true;
    }
    if (meter.stopped) return false;
    return un3LaneScores(rules, one, two, meter, regular, final);
}

}  // namespace kb::exact_detail
