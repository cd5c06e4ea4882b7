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
// into goals once per class of extra-time keepers and sweepers, at the end,
// and the pairing's figures follow: the regular grid's, and how extra time
// and the shoot-out end each class's level scores.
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

// The memory of tables made anew for each pair of sweeper states and freed
// after it: held on the meter only as far as it goes beyond what an
// earlier pair held (reused memory costs no fresh pages either).
struct Scratch {
    WorkMeter& meter;
    bool reused = true;  // false: nothing is freed, every table is held
    std::size_t now = 0, most = 0;

    bool take(std::size_t doubles) {
        if (!reused) return meter.hold(doubles);
        now += doubles;
        if (now <= most) return true;
        const std::size_t more = now - most;
        most = now;
        return meter.hold(more);
    }
    void freeAll() { now = 0; }
};

// One axis part or factor: a law over one side's regular count c < n and
// the extra-time chances x1 < w1, x2 < w2 (n 0: no weight at all).
struct AxisLaw {
    int n = 0, w1 = 1, w2 = 1;
    Vec p;  // p[(c * w1 + x1) * w2 + x2]
    std::size_t nonzero = 0;  // entries of p other than 0

    bool empty() const { return n == 0; }
    std::size_t block() const { return at(w1) * at(w2); }
    const double* row(int c) const { return p.data() + at(c) * block(); }
    double total(int c) const {
        double t = 0;
        for (std::size_t k = 0; k < block(); ++k) t += row(c)[k];
        return t;
    }
};

std::size_t nonzero(const Vec& v) {
    return static_cast<std::size_t>(std::count_if(v.begin(), v.end(), [](double x) { return x != 0; }));
}

AxisLaw unitLaw() {
    AxisLaw u;
    u.n = 1;
    u.p = {1.0};
    u.nonzero = 1;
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
        if (on(p) && p.p != 0) a.p[(at(teamOne ? p.c1 : p.c2) * at(a.w1) + at(p.x1)) * at(a.w2) + at(p.x2)] += p.p;
    a.nonzero = nonzero(a.p);
    return a;
}

// a convolved with b in all three values; false when the meter stopped.
bool convolve(const AxisLaw& a, const AxisLaw& b, Scratch& memory, AxisLaw& out) {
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
    const double products = static_cast<double>(a.nonzero) * static_cast<double>(terms.size());
    if (!memory.take(size) ||
        !memory.meter.spend(kScoreAxisStep * (products + static_cast<double>(a.p.size() + b.p.size()))))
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
    out.nonzero = nonzero(out.p);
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

bool contractLevels(const AxisLaw& f, const Defence& against, int levels, Scratch& memory, LevelLanes& out) {
    out.levels = levels;
    out.w1 = f.w1;
    out.w2 = f.w2;
    const std::size_t block = f.block();
    const auto rows = static_cast<double>(f.n);
    const double products = rows * std::min<double>(levels, rows / 2 + against.tries + 1) * static_cast<double>(block);
    if (!memory.take(at(levels) * block) || !memory.meter.spend(kScoreLevelStep * products)) return false;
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
    int levels = 0, w1 = 0, w2 = 0;  // the part of the lanes added to
};

// A factor's regular counts against a side's goal laws: the law of the
// goals (penalties included) of its way.
Vec goalsOf(const AxisLaw& f, const Defence& against, WorkMeter& meter) {
    const std::size_t len = std::min(against.pmf[0].size(), at(f.n + against.tries));
    if (!meter.spend(kScoreGridStep * static_cast<double>(f.n) * static_cast<double>(len + f.block()))) return {};
    Vec out(len, 0.0);
    for (int c = 0; c < f.n; ++c) {
        const double t = f.total(c);
        if (t == 0) continue;
        const Vec& goals = against.pmf[at(c)];
        const std::size_t m = std::min(len, at(c + against.tries) + 1);
        for (std::size_t x = 0; x < m; ++x) out[x] += t * goals[x];
    }
    return out;
}

// What one side's factors of a pair of sweeper states make against one of
// the other side's defences, way by way.
struct Against {
    std::array<LevelLanes, 8> lanes;
    std::array<Vec, 8> goals;
};

class SidedScores {
public:
    SidedScores(const Rules& rules, const Un3Side& one, const Un3Side& two, WorkMeter& meter)
        : rules_(rules), one_(one), two_(two), meter_(meter), pairs_(rules, meter) {}

    // False when the groups do not split by sides (the caller takes the
    // lanes of the goals then) or when the meter stopped (meter.stopped).
    bool run(Un3ScoreGrids& out) {
        Grid& regular = out.regular;
        if (!un3Groups(rules_, one_, two_, meter_, g_)) return false;
        if (!oneSided(g_.mid) || !std::all_of(g_.attack1.begin(), g_.attack1.end(), oneSided) ||
            !std::all_of(g_.attack2.begin(), g_.attack2.end(), oneSided))
            return false;
        most1_ = g_.mostExtraChances(&GroupPoint::x1);
        most2_ = g_.mostExtraChances(&GroupPoint::x2);
        if (!defences() || !partsAndPairs()) return false;
        regular = Grid{};
        regular.ensure(len1_ - 1, len2_ - 1);
        if (!meter_.hold(regular.v.size())) return false;
        for (std::size_t i1 = 0; i1 < g_.sweepers1.size(); ++i1)
            for (std::size_t i2 = 0; i2 < g_.sweepers2.size(); ++i2)
                if (!sweeperPair(i1, i2, regular)) return false;
        if (!finish(regular, out.final)) return false;
        figures(regular, out);
        return !meter_.stopped;
    }

private:
    int defence1(std::size_t k1, std::size_t i1) {
        return pairs_.defence(0, static_cast<int>(k1), g_.keepers1[k1].regular, g_.sweepers1[i1].reg, one_.tries);
    }
    int defence2(std::size_t k2, std::size_t i2) {
        return pairs_.defence(1, static_cast<int>(k2), g_.keepers2[k2].regular, g_.sweepers2[i2].reg, two_.tries);
    }

    // Every defence with the most chances asked of it, then the goal laws;
    // the regular grid and the level scores as large as they allow.
    bool defences() {
        const int c1 = maxOf(g_.mid, &GroupPoint::c1), c2 = maxOf(g_.mid, &GroupPoint::c2);
        for (std::size_t i1 = 0; i1 < g_.sweepers1.size(); ++i1)
            for (std::size_t i2 = 0; i2 < g_.sweepers2.size(); ++i2) {
                const GroupLaw& a = g_.attack1[i2];
                const GroupLaw& b = g_.attack2[i1];
                const int m1 = c1 + maxOf(a, &GroupPoint::c1) + maxOf(b, &GroupPoint::c1);
                const int m2 = c2 + maxOf(a, &GroupPoint::c2) + maxOf(b, &GroupPoint::c2);
                for (std::size_t k1 = 0; k1 < g_.keepers1.size(); ++k1) pairs_.require(defence1(k1, i1), m2);
                for (std::size_t k2 = 0; k2 < g_.keepers2.size(); ++k2) pairs_.require(defence2(k2, i2), m1);
            }
        if (!pairs_.buildDefences()) return false;
        len1_ = len2_ = 1;
        for (std::size_t i1 = 0; i1 < g_.sweepers1.size(); ++i1)
            for (std::size_t k1 = 0; k1 < g_.keepers1.size(); ++k1)
                len2_ = std::max(len2_, static_cast<int>(pairs_.defences()[at(defence1(k1, i1))].pmf[0].size()));
        for (std::size_t i2 = 0; i2 < g_.sweepers2.size(); ++i2)
            for (std::size_t k2 = 0; k2 < g_.keepers2.size(); ++k2)
                len1_ = std::max(len1_, static_cast<int>(pairs_.defences()[at(defence2(k2, i2))].pmf[0].size()));
        levels_ = std::min(len1_, len2_);
        return true;
    }

    // The groups' axis parts, and the factors of an attack with the
    // midfield, which one sweeper state decides.
    bool partsAndPairs() {
        mid_ = partsOf(g_.mid);
        auto pairsOf = [this](const GroupLaw& attack, std::vector<Parts>& parts, std::vector<Parts>& withMid) {
            parts.push_back(partsOf(attack));
            Parts m;
            if (!convolve(parts.back().one, mid_.one, kept_, m.one) || !convolve(parts.back().two, mid_.two, kept_, m.two))
                return false;
            withMid.push_back(std::move(m));
            return true;
        };
        for (const GroupLaw& a : g_.attack1)
            if (!pairsOf(a, attack1_, attack1Mid_)) return false;
        for (const GroupLaw& b : g_.attack2)
            if (!pairsOf(b, attack2_, attack2Mid_)) return false;
        return true;
    }

    // The three groups together on one axis: the pair of attacks with the
    // midfield, or either attack with the midfield with the other attack,
    // whichever is the fewest products.
    bool allThree(const AxisLaw& ab, const AxisLaw& a, const AxisLaw& am, const AxisLaw& b, const AxisLaw& bm,
                  const AxisLaw& m, AxisLaw& out) {
        const double viaAb = static_cast<double>(ab.nonzero) * static_cast<double>(m.nonzero);
        const double viaAm = static_cast<double>(am.nonzero) * static_cast<double>(b.nonzero);
        const double viaBm = static_cast<double>(bm.nonzero) * static_cast<double>(a.nonzero);
        if (viaAm <= viaAb && viaAm <= viaBm) return convolve(am, b, scratch_, out);
        if (viaBm <= viaAb) return convolve(bm, a, scratch_, out);
        return convolve(ab, m, scratch_, out);
    }

    // The factors of the eight ways of one pair of sweeper states: way s
    // has team 1's attack on team 1's axis when bit 0 of s is set, team 2's
    // attack when bit 1 is, the midfield when bit 2 is; the other groups lie
    // on team 2's axis.
    bool factors(std::size_t i1, std::size_t i2, std::array<AxisLaw, 8>& one, std::array<AxisLaw, 8>& two) {
        const Parts &a = attack1_[i2], &b = attack2_[i1], &am = attack1Mid_[i2], &bm = attack2Mid_[i1];
        one[0] = two[7] = unitLaw();
        one[1] = a.one;
        one[2] = b.one;
        one[4] = mid_.one;
        one[5] = am.one;
        one[6] = bm.one;
        two[6] = a.two;
        two[5] = b.two;
        two[3] = mid_.two;
        two[2] = am.two;
        two[1] = bm.two;
        return convolve(a.one, b.one, scratch_, one[3]) && convolve(a.two, b.two, scratch_, two[4]) &&
               allThree(one[3], a.one, am.one, b.one, bm.one, mid_.one, one[7]) &&
               allThree(two[4], a.two, am.two, b.two, bm.two, mid_.two, two[0]);
    }

    bool sweeperPair(std::size_t i1, std::size_t i2, Grid& regular) {
        scratch_.freeAll();
        std::array<AxisLaw, 8> one, two;
        if (!factors(i1, i2, one, two)) return false;
        // The level scores each way can reach: its chances and the penalties.
        std::array<int, 8> levels{};
        for (unsigned s = 0; s < 8; ++s)
            if (!one[s].empty() && !two[s].empty())
                levels[s] = std::min({levels_, one[s].n + two_.tries, two[s].n + one_.tries});
        // Team 1's factors against team 2's defences, team 2's against team 1's.
        const std::size_t n1 = g_.keepers1.size(), n2 = g_.keepers2.size();
        std::vector<Against> against2(n2), against1(n1);
        for (std::size_t k2 = 0; k2 < n2; ++k2)
            if (!against(one, levels, pairs_.defences()[at(defence2(k2, i2))], against2[k2])) return false;
        for (std::size_t k1 = 0; k1 < n1; ++k1)
            if (!against(two, levels, pairs_.defences()[at(defence1(k1, i1))], against1[k1])) return false;
        for (std::size_t k1 = 0; k1 < n1; ++k1)
            for (std::size_t k2 = 0; k2 < n2; ++k2) {
                const double w = g_.keepers1[k1].p * g_.sweepers1[i1].p * g_.keepers2[k2].p * g_.sweepers2[i2].p;
                LevelClass* level = classOf(k1, i1, k2, i2);
                if (level == nullptr) return false;
                for (unsigned s = 0; s < 8; ++s) {
                    if (levels[s] == 0) continue;
                    if (!addGoals(against2[k2].goals[s], against1[k1].goals[s], w, regular) ||
                        !addLevels(against2[k2].lanes[s], against1[k1].lanes[s], w, *level))
                        return false;
                }
            }
        return true;
    }

    bool against(const std::array<AxisLaw, 8>& factors, const std::array<int, 8>& levels, const Defence& d,
                 Against& out) {
        for (unsigned s = 0; s < 8; ++s) {
            if (levels[s] == 0) continue;
            if (!contractLevels(factors[s], d, levels[s], scratch_, out.lanes[s])) return false;
            out.goals[s] = goalsOf(factors[s], d, meter_);
            if (meter_.stopped) return false;
        }
        return true;
    }

    // w times the goals of both sides' factors of a way into the regular grid.
    bool addGoals(const Vec& goals1, const Vec& goals2, double w, Grid& regular) {
        if (!meter_.spend(kScoreGridStep * static_cast<double>(goals1.size() * goals2.size()))) return false;
        for (std::size_t x = 0; x < goals1.size(); ++x) {
            const double q = w * goals1[x];
            if (q == 0) continue;
            double* row = &regular.at(static_cast<int>(x), 0);
            for (std::size_t y = 0; y < goals2.size(); ++y) row[y] += q * goals2[y];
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
        if (!meter_.spend(kScoreLaneStep * static_cast<double>(a.nonzero) * static_cast<double>(b.w1 * b.w2)))
            return false;
        level.levels = std::max(level.levels, a.levels);
        level.w1 = std::max(level.w1, a.w1 + b.w1 - 1);
        level.w2 = std::max(level.w2, a.w2 + b.w2 - 1);
        const std::size_t ba = at(a.w1) * at(a.w2), bb = at(b.w1) * at(b.w2), width = at(most2_ + 1);
        const std::size_t plane = at(most1_ + 1) * width;
        for (int d = 0; d < a.levels; ++d) {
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
            if (!meter_.spend(kScoreGoalsStep * static_cast<double>(c.levels) * c.w1 * c.w2 * (c.w1 + c.w2) / 2))
                return false;
            const std::vector<Vec> goals1 = binomialRows(c.w1 - 1, shotProb(rules_, c.keeper2, c.sweeper2));
            const std::vector<Vec> goals2 = binomialRows(c.w2 - 1, shotProb(rules_, c.keeper1, c.sweeper1));
            for (int d = 0; d < c.levels; ++d) {
                const double* lanes = c.lanes.data() + at(d) * plane;
                std::fill(mixed.begin(), mixed.end(), 0.0);
                for (int x1 = 0; x1 < c.w1; ++x1)
                    for (int x2 = 0; x2 < c.w2; ++x2) {
                        const double q = lanes[at(x1) * width + at(x2)];
                        if (q == 0) continue;
                        const Vec& b = goals2[at(x2)];
                        for (std::size_t e = 0; e < b.size(); ++e) mixed[at(x1) * width + e] += q * b[e];
                    }
                for (int x1 = 0; x1 < c.w1; ++x1) {
                    const Vec& b = goals1[at(x1)];
                    const double* m = mixed.data() + at(x1) * width;
                    for (std::size_t e1 = 0; e1 < b.size(); ++e1) {
                        double* out = &final.at(d + static_cast<int>(e1), d);
                        for (int e2 = 0; e2 < c.w2; ++e2) out[e2] += m[e2] * b[e1];
                    }
                }
            }
        }
        return !meter_.stopped;
    }

    // The pairing's figures from the grids: the regular one, and how extra
    // time and the shoot-out end each class's level scores.
    void figures(const Grid& regular, Un3ScoreGrids& out) {
        PairingFigures& f = out.figures;
        addRegularFigures(regular, f.outcome, f.level);
        const std::size_t width = at(most2_ + 1), plane = at(most1_ + 1) * width;
        Vec summed(plane);
        for (const LevelClass& c : classes_) {
            if (!meter_.spend(kScoreGoalsStep * (static_cast<double>(c.levels) * static_cast<double>(plane) +
                                                 static_cast<double>(c.w1) * c.w2 * (c.w1 + c.w2))))
                return;
            std::fill(summed.begin(), summed.end(), 0.0);
            for (int d = 0; d < c.levels; ++d) {
                const double* lanes = c.lanes.data() + at(d) * plane;
                for (std::size_t k = 0; k < plane; ++k) summed[k] += lanes[k];
            }
            const std::vector<Vec> goals1 = binomialRows(c.w1 - 1, shotProb(rules_, c.keeper2, c.sweeper2));
            const std::vector<Vec> goals2 = binomialRows(c.w2 - 1, shotProb(rules_, c.keeper1, c.sweeper1));
            double ahead = 0, tied = 0, behind = 0;
            for (int x1 = 0; x1 < c.w1; ++x1)
                for (int x2 = 0; x2 < c.w2; ++x2) {
                    const double q = summed[at(x1) * width + at(x2)];
                    if (q == 0) continue;
                    const std::array<double, 3> et = compare(goals1[at(x1)], goals2[at(x2)]);
                    ahead += q * et[0];
                    tied += q * et[1];
                    behind += q * et[2];
                }
            const Level so = rules_.shootout ? shootoutOutcome(rules_, c.keeper1, c.keeper2) : Level{};
            f.outcome.win += ahead + tied * so.win;
            f.outcome.draw += tied * so.draw;
            f.outcome.loss += behind + tied * so.loss;
            if (!rules_.shootout) continue;
            f.shootout += tied;
            out.shootoutWin += tied * so.win;
        }
        out.figured = true;
    }

    const Rules& rules_;
    const Un3Side& one_;
    const Un3Side& two_;
    WorkMeter& meter_;
    DefencePairs pairs_;
    Un3Groups g_;
    int most1_ = 0, most2_ = 0;  // the most extra-time chances of each side
    int len1_ = 1, len2_ = 1, levels_ = 1;
    Scratch kept_{meter_, false};   // the tables kept to the end
    Scratch scratch_{meter_, true};  // those of one pair of sweeper states
    Parts mid_;
    std::vector<Parts> attack1_, attack2_;  // per sweeper state of the defending side
    std::vector<Parts> attack1Mid_, attack2Mid_;  // the same with the midfield
    std::vector<LevelClass> classes_;
    std::map<std::array<int, 4>, std::size_t> classIds_;
};

}  // namespace

bool un3SidedScores(const Rules& rules, const Un3Side& one, const Un3Side& two, WorkMeter& meter,
                    Un3ScoreGrids& out) {
    SidedScores computation(rules, one, two, meter);
    return computation.run(out);
}

bool un3Scores(const Rules& rules, const Un3Side& one, const Un3Side& two, WorkMeter& meter, Un3ScoreGrids& out) {
    if (un3SidedScores(rules, one, two, meter, out)) return true;
    out = Un3ScoreGrids{};
    return !meter.stopped && un3LaneScores(rules, one, two, meter, out.regular, out.final);
}

}  // namespace kb::exact_detail
