// UN3: a pairing from independent rows (see un3.h).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "exact/contraction.h"
#include "exact/goals.h"
#include "exact/un3.h"
#include "exact/un3_groups.h"
#include "sim/rules.h"

namespace kb::exact_detail {

namespace {

// Works out a pairing by fixing both teams' extra-time keeper and sweeper states and convolving
// three independent chance groups for each combination. Rows become nonzero entries, entries
// become differences, and differences become group laws over regular and extra-time chances. For
// each combination the groups' extra-time chances turn into goal differences, which are added to
// the grids of the two defences; the grids are contracted once at the end. The shared work meter
// is charged ahead of the heavy steps, and a refusal ends the run with a default result.
struct Entry {
    int reg, et;
    double p;
};

std::vector<Entry> entries(const RowLaw& law) {
    std::vector<Entry> out;
    for (int e = 0; e < law.etN; ++e)
        for (int g = 0; g < law.regN; ++g) {
            const double q = law.at(g, e);
            if (q != 0) out.push_back({law.regLo + g, law.etLo + e, q});
        }
    return out;
}

// The law of (a - b) in both values; false when the meter stopped.
bool difference(const RowLaw& a, const RowLaw& b, WorkMeter& meter, std::vector<Entry>& out) {
    const int regLo = a.regLo - (b.regLo + b.regN - 1), etLo = a.etLo - (b.etLo + b.etN - 1);
    const int regN = a.regN + b.regN - 1, etN = a.etN + b.etN - 1;
    if (!meter.hold(static_cast<std::size_t>(regN) * static_cast<std::size_t>(etN)) ||
        !meter.spend(kRowLawStep * (static_cast<double>(a.nonzero) * b.nonzero + static_cast<double>(regN) * etN)))
        return false;
    RowLaw d{regLo, etLo, regN, etN, Vec(static_cast<std::size_t>(regN) * static_cast<std::size_t>(etN), 0.0), 0};
    const std::vector<Entry> ea = entries(a), eb = entries(b);
    for (const Entry& x : ea)
        for (const Entry& y : eb)
            d.at(x.reg - y.reg - regLo, x.et - y.et - etLo) += x.p * y.p;
    out = entries(d);
    return true;
}

GroupLaw collect(std::map<std::array<int, 4>, double>& points) {
    GroupLaw out;
    for (const auto& [k, p] : points) out.push_back({k[0], k[1], k[2], k[3], p});
    return out;
}

// An attack: d = the attacker's S less the defender's V (both values), the
// defender's sweeper (aR, aE). `first` says the attacker is team 1.
GroupLaw attackGroup(const std::vector<Entry>& diff, int aR, int aE, bool extraTime, bool first) {
    std::map<std::array<int, 4>, double> points;
    for (const Entry& d : diff) {
        const int att = attackChances(d.reg, aR, false), def = defenceChances(-d.reg, false);
        int xatt = 0, xdef = 0;
        if (extraTime) {
            xatt = attackChances(d.et, aE, true);
            xdef = defenceChances(-d.et, true);
        }
        const std::array<int, 4> key = first ? std::array<int, 4>{att, def, xatt, xdef}
                                             : std::array<int, 4>{def, att, xdef, xatt};
        points[key] += d.p;
    }
    return collect(points);
}

GroupLaw midfieldGroup(const std::vector<Entry>& diff, bool extraTime) {
    std::map<std::array<int, 4>, double> points;
    for (const Entry& d : diff) {
        const int c1 = midfieldChances(d.reg, false), c2 = midfieldChances(-d.reg, false);
        int x1 = 0, x2 = 0;
        if (extraTime) {
            x1 = midfieldChances(d.et, true);
            x2 = midfieldChances(-d.et, true);
        }
        points[{c1, c2, x1, x2}] += d.p;
    }
    return collect(points);
}

// A group with its extra-time chances turned into the law of the
// extra-time goal difference: per pair of regular counts, weights of the
// differences dlo .. dlo + nd - 1.
struct Resolved {
    int n1 = 0, n2 = 0, dlo = 0, nd = 1;  // counts c1 < n1, c2 < n2
    int rowLen = 0;  // joint laws: the entries of a row of goals1 that can be other than 0
    // Runs parallel to diff: diff[k] belongs to the counts in cells[k]. Only pairs of counts that
    // occur get a cell.
    std::vector<std::pair<int, int>> cells;
    std::vector<Vec> diff;  // per cell
};

// out[s + t] += w x[s] y[t] over the x[s] other than 0; y in rows of
// `width` entries (0: one row) of which the first rowLen may be other than 0.
void addConvolved(double* out, const Vec& x, const Vec& y, double w, int width, int rowLen) {
    const std::size_t step = width > 0 ? static_cast<std::size_t>(width) : y.size();
    const std::size_t used = width > 0 ? static_cast<std::size_t>(rowLen) : y.size();
    for (std::size_t s = 0; s < x.size(); ++s) {
        if (x[s] == 0) continue;
        const double ws = w * x[s];
        for (std::size_t r = 0; r < y.size(); r += step)
            for (std::size_t t = 0; t < used && r + t < y.size(); ++t) out[s + r + t] += ws * y[r + t];
    }
}

// width2 0: the law of the difference of the extra-time goals; above 0:
// the joint law of both, goals1 x width2 + goals2 (so that two such laws
// convolve as sequences while the goals2 stay below width2).
Resolved resolve(const GroupLaw& g, const std::vector<Vec>& goals1, const std::vector<Vec>& goals2, int width2) {
    Resolved r;
    r.n1 = maxOf(g, &GroupPoint::c1) + 1;
    r.n2 = maxOf(g, &GroupPoint::c2) + 1;
    const int x2 = maxOf(g, &GroupPoint::x2);
    r.dlo = width2 > 0 ? 0 : -x2;
    r.nd = width2 > 0 ? maxOf(g, &GroupPoint::x1) * width2 + x2 + 1 : maxOf(g, &GroupPoint::x1) + x2 + 1;
    r.rowLen = x2 + 1;
    std::vector<int> index(static_cast<std::size_t>(r.n1) * static_cast<std::size_t>(r.n2), -1);
    for (const GroupPoint& p : g) {
        int& k = index[static_cast<std::size_t>(p.c1) * static_cast<std::size_t>(r.n2) + static_cast<std::size_t>(p.c2)];
        if (k < 0) {
            k = static_cast<int>(r.cells.size());
            r.cells.push_back({p.c1, p.c2});
            r.diff.emplace_back(static_cast<std::size_t>(r.nd), 0.0);
        }
        Vec& d = r.diff[static_cast<std::size_t>(k)];
        const Vec& a = goals1[static_cast<std::size_t>(p.x1)];
        const Vec& b = goals2[static_cast<std::size_t>(p.x2)];
        for (std::size_t i = 0; i < a.size(); ++i)
            for (std::size_t j = 0; j < b.size(); ++j) {
                const std::size_t at = width2 > 0 ? i * static_cast<std::size_t>(width2) + j
                                                  : i + static_cast<std::size_t>(x2 - static_cast<int>(j));
                d[at] += p.p * a[i] * b[j];
            }
    }
    return r;
}

// A point's products and its cell (found or made).
double resolveUnits(const GroupLaw& g) {
    double u = 0;
    for (const GroupPoint& p : g) u += static_cast<double>(p.x1 + 1) * (p.x2 + 1) + 17;
    return u;
}

// What a cell pair of the outcome costs besides its dot products.
constexpr double kCellPairSteps = 14;

// Two groups convolved: the same shape, cells in a dense n1 x n2 index.
Resolved convolve(const Resolved& a, const Resolved& b, int width2) {
    Resolved h;
    h.rowLen = a.rowLen + b.rowLen - 1;
    h.n1 = a.n1 + b.n1 - 1;
    h.n2 = a.n2 + b.n2 - 1;
    h.dlo = a.dlo + b.dlo;
    h.nd = a.nd + b.nd - 1;
    std::vector<int> index(static_cast<std::size_t>(h.n1) * static_cast<std::size_t>(h.n2), -1);
    for (std::size_t i = 0; i < a.cells.size(); ++i)
        for (std::size_t j = 0; j < b.cells.size(); ++j) {
            const int c1 = a.cells[i].first + b.cells[j].first, c2 = a.cells[i].second + b.cells[j].second;
            int& k = index[static_cast<std::size_t>(c1) * static_cast<std::size_t>(h.n2) + static_cast<std::size_t>(c2)];
            if (k < 0) {
                k = static_cast<int>(h.cells.size());
                h.cells.push_back({c1, c2});
                h.diff.emplace_back(static_cast<std::size_t>(h.nd), 0.0);
            }
            addConvolved(h.diff[static_cast<std::size_t>(k)].data(), a.diff[i], b.diff[j], 1.0, width2, b.rowLen);
        }
    return h;
}

// How a cell of h meets the cells of the last group: for the extra-time
// goal difference D = D_h + D_g, P(D < 0) and P(D = 0) are dot products of
// the last group's law of D_g with two windows of the cell's law of D_h
// (its running sum and itself, read at -D_g), P(D > 0) the rest. The dot
// products for all cells of the last group are formed at once, over its
// laws laid out by the value of D_g (so the inner loop runs over cells).
struct Windows {
    Vec less, level;  // by the index of D_g in the last group
    double total = 0;
};

void windowsOf(const Vec& h, int hlo, int glo, int gn, Windows& w) {
    const int nd = static_cast<int>(h.size());
    w.less.assign(static_cast<std::size_t>(gn), 0.0);
    w.level.assign(static_cast<std::size_t>(gn), 0.0);
    double below = 0;  // P(D_h < -D_g), growing as -D_g does
    int k = 0;
    for (int j = gn - 1; j >= 0; --j) {
        const int zero = -(glo + j) - hlo;  // the index of D_h = -D_g
        for (; k < std::min(zero, nd); ++k) below += h[static_cast<std::size_t>(k)];
        w.less[static_cast<std::size_t>(j)] = below;
        if (zero >= 0 && zero < nd) w.level[static_cast<std::size_t>(j)] = h[static_cast<std::size_t>(zero)];
    }
    w.total = 0;
    for (double x : h) w.total += x;
}

// less[j] = sum over t of window.less[t] byValue[t][j], and even likewise.
void dotsOverCells(const Windows& w, const Vec& byValue, std::size_t cells, Vec& less, Vec& even) {
    std::fill(less.begin(), less.end(), 0.0);
    std::fill(even.begin(), even.end(), 0.0);
    for (std::size_t t = 0; t < w.less.size(); ++t) {
        const double a = w.less[t], b = w.level[t];
        const double* g = byValue.data() + t * cells;
        for (std::size_t j = 0; j < cells; ++j) {
            less[j] += a * g[j];
            even[j] += b * g[j];
        }
    }
}

std::vector<KeeperState> keeperStates(const RowLaw& law) {
    std::vector<KeeperState> out;
    for (int e = 0; e < law.etN; ++e) {
        KeeperState k{law.etLo + e, 0, Dist{law.regLo, Vec(static_cast<std::size_t>(law.regN), 0.0)}};
        for (int g = 0; g < law.regN; ++g) {
            const double q = law.at(g, e);
            k.p += q;
            k.regular.p[static_cast<std::size_t>(g)] = q;
        }
        if (k.p == 0) continue;
        for (double& x : k.regular.p) x /= k.p;
        trim(k.regular);
        out.push_back(std::move(k));
    }
    return out;
}

std::vector<SweeperState> sweeperStates(const RowLaw& law) {
    std::vector<SweeperState> out;
    for (const Entry& e : entries(law)) out.push_back({e.reg, e.et, e.p});
    return out;
}

}  // namespace

int maxOf(const GroupLaw& g, int GroupPoint::*field) {
    int m = 0;
    for (const GroupPoint& p : g) m = std::max(m, p.*field);
    return m;
}

// Binomial rows 0..n of one chance probability.
std::vector<Vec> binomialRows(int n, double p) {
    std::vector<Vec> rows;
    for (int x = 0; x <= n; ++x) rows.push_back(binomial(x, p));
    return rows;
}

int Un3Groups::mostExtraChances(int GroupPoint::*field) const {
    int a = 0, b = 0;
    for (const GroupLaw& g : attack1) a = std::max(a, maxOf(g, field));
    for (const GroupLaw& g : attack2) b = std::max(b, maxOf(g, field));
    return a + b + maxOf(mid, field);
}

bool un3Groups(const Rules& rules, const Un3Side& one, const Un3Side& two, WorkMeter& meter, Un3Groups& out) {
    std::vector<Entry> diffA, diffB, diffM;
    if (!difference(one.row[kRowS], two.row[kRowV], meter, diffA) ||
        !difference(two.row[kRowS], one.row[kRowV], meter, diffB) ||
        !difference(one.row[kRowM], two.row[kRowM], meter, diffM))
        return false;
    out.keepers1 = keeperStates(one.row[kRowT]);
    out.keepers2 = keeperStates(two.row[kRowT]);
    out.sweepers1 = sweeperStates(one.row[kRowA]);
    out.sweepers2 = sweeperStates(two.row[kRowA]);
    const bool et = rules.extraTime;
    // A map insertion for each difference and sweeper state.
    if (!meter.spend(kRowLawStep * 50.0 *
                     static_cast<double>(diffA.size() * out.sweepers2.size() + diffB.size() * out.sweepers1.size() +
                                         diffM.size())))
        return false;
    out.mid = midfieldGroup(diffM, et);
    for (const SweeperState& s : out.sweepers2) out.attack1.push_back(attackGroup(diffA, s.reg, s.et, et, true));
    for (const SweeperState& s : out.sweepers1) out.attack2.push_back(attackGroup(diffB, s.reg, s.et, et, false));
    return true;
}

namespace {

class Un3Computation {
public:
    Un3Computation(const Rules& rules, const Un3Side& one, const Un3Side& two, WorkMeter& meter)
        : rules_(rules), one_(one), two_(two), meter_(meter), pairs_(rules, meter) {}

    PairingFigures run() {
        if (!walk()) return {};
        return pairs_.contract();
    }

    // The score grids after regular time and when play ends: every cell of
    // the joint chance counts carries the joint law of the extra-time goals
    // of both sides (in lanes), contracted on the diagonal of the regular
    // score. False when the meter stopped.
    bool scores(Grid& regular, Grid& final) {
        width2_ = 1;  // set for real once the groups are known
        if (!walk()) return false;
        return contractScores(regular, final);
    }

private:
    // The groups of the pairing and every pair of states; false when the
    // meter stopped.
    bool walk() {
        if (!un3Groups(rules_, one_, two_, meter_, groups_)) return false;
        if (width2_ > 0) {
            // The most extra-time goals of each side: of the three groups.
            most1_ = groups_.mostExtraChances(&GroupPoint::x1);
            width2_ = groups_.mostExtraChances(&GroupPoint::x2) + 1;
            pairs_.setLanes((most1_ + 1) * width2_);
        }
        const Un3Groups& g = groups_;
        for (std::size_t a = 0; a < g.keepers1.size(); ++a)
            for (std::size_t b = 0; b < g.sweepers1.size(); ++b)
                for (std::size_t c = 0; c < g.keepers2.size(); ++c)
                    for (std::size_t d = 0; d < g.sweepers2.size(); ++d) {
                        const State one{static_cast<int>(a), &g.keepers1[a], &g.sweepers1[b], b};
                        const State two{static_cast<int>(c), &g.keepers2[c], &g.sweepers2[d], d};
                        if (!statePair(one, two)) return false;
                    }
        return true;
    }

    // One team's chosen states. The pointers lead into vectors local to run(), and sweeperIndex
    // picks the opponent's attack group.
    struct State {
        int keeperId;
        const KeeperState* keeper;
        const SweeperState* sweeper;
        std::size_t sweeperIndex;
    };

    int maxExtraChances(int GroupPoint::*field) const {
        int m = maxOf(groups_.mid, field);
        for (const GroupLaw& g : groups_.attack1) m = std::max(m, maxOf(g, field));
        for (const GroupLaw& g : groups_.attack2) m = std::max(m, maxOf(g, field));
        return m;
    }

    bool statePair(const State& one, const State& two) {
        const bool et = rules_.extraTime;
        // Extra-time chances of team 1 against team 2's extra-time keeper and sweeper.
        const double e1 = et ? shotProb(rules_, two.keeper->et, two.sweeper->et) : 0.0;
        const double e2 = et ? shotProb(rules_, one.keeper->et, one.sweeper->et) : 0.0;
        const std::vector<Vec> goals1 = binomialRows(maxExtraChances(&GroupPoint::x1), e1);
        const std::vector<Vec> goals2 = binomialRows(maxExtraChances(&GroupPoint::x2), e2);
        const GroupLaw& ga = groups_.attack1[two.sweeperIndex];
        const GroupLaw& gb = groups_.attack2[one.sweeperIndex];
        if (!meter_.spend(kGroupStep * (resolveUnits(ga) + resolveUnits(gb) + resolveUnits(groups_.mid)))) return false;
        const Resolved a = resolve(ga, goals1, goals2, width2_), b = resolve(gb, goals1, goals2, width2_);
        const Resolved c = resolve(groups_.mid, goals1, goals2, width2_);
        // The products, the index of the cells and the cells' differences.
        const double index = static_cast<double>(a.n1 + b.n1) * (a.n2 + b.n2);
        if (!meter_.spend(kConvolveStep *
                          (static_cast<double>(a.cells.size() * b.cells.size()) * (a.nd * used(b) + 2) + index +
                           static_cast<double>(a.n1 * a.n2 + b.n1 * b.n2 + c.n1 * c.n2))))
            return false;
        const Resolved h = convolve(a, b, width2_);
        const bool level = rules_.extraTime || rules_.shootout;
        // After a level regular time each cell pair takes the two dot
        // products over the last group's values and its own lanes (as many
        // steps as kCellPairSteps values), whatever the lanes.
        const double perCell = width2_ > 0 ? static_cast<double>(used(c)) * h.nd
                               : level   ? static_cast<double>(c.nd) + kCellPairSteps
                                         : 1.0;
        if (!meter_.spend((width2_ > 0 ? kCellStep : kLevelCellStep) * static_cast<double>(h.cells.size()) *
                          (static_cast<double>(c.cells.size()) * perCell + h.nd)))
            return false;
        const int d1 = pairs_.defence(0, one.keeperId, one.keeper->regular, one.sweeper->reg, one_.tries);
        const int d2 = pairs_.defence(1, two.keeperId, two.keeper->regular, two.sweeper->reg, two_.tries);
        Accumulator* acc = pairs_.accumulator(d1, d2, h.n1 + c.n1 - 2, h.n2 + c.n2 - 2);
        if (acc == nullptr) return false;
        const Level so = rules_.shootout ? shootoutOutcome(rules_, one.keeper->et, two.keeper->et) : Level{};
        const double w = one.keeper->p * one.sweeper->p * two.keeper->p * two.sweeper->p;
        if (width2_ > 0) addGoalCells(*acc, w, h, c);
        else addCells(*acc, w, h, c, so);
        return true;
    }

    // The entries of a group's laws that addConvolved reads.
    double used(const Resolved& r) const {
        if (width2_ == 0) return r.nd;
        return static_cast<double>((r.nd + width2_ - 1) / width2_) * r.rowLen;
    }

    // Each pair of cells with the joint law of the extra-time goals, in the
    // lanes of its cell of counts.
    void addGoalCells(Accumulator& acc, double w, const Resolved& h, const Resolved& c) const {
        for (std::size_t i = 0; i < h.cells.size(); ++i)
            for (std::size_t j = 0; j < c.cells.size(); ++j) {
                double* lanes = &acc.counts.at(h.cells[i].first + c.cells[j].first, h.cells[i].second + c.cells[j].second);
                addConvolved(lanes, h.diff[i], c.diff[j], w, width2_, c.rowLen);
            }
    }

    // The regular grid (team 1's goals by team 2's) and the final one: the
    // regular grid off its diagonal, and each level regular score carried
    // on by the extra-time goals of its lanes.
    bool contractScores(Grid& regular, Grid& final) {
        if (!pairs_.buildDefences()) return false;
        int len1 = 1, len2 = 1;
        for (const Accumulator& acc : pairs_.accumulators()) {
            len1 = std::max(len1, static_cast<int>(pairs_.defences()[static_cast<std::size_t>(acc.defence2)].pmf[0].size()));
            len2 = std::max(len2, static_cast<int>(pairs_.defences()[static_cast<std::size_t>(acc.defence1)].pmf[0].size()));
        }
        const std::size_t lanes = static_cast<std::size_t>((most1_ + 1) * width2_);
        regular = Grid{};
        regular.ensure(len1 - 1, len2 - 1);
        std::vector<Vec> diagonal(static_cast<std::size_t>(std::min(len1, len2)), Vec(lanes, 0.0));
        if (!meter_.hold(regular.v.size() + diagonal.size() * lanes)) return false;
        Vec row;
        for (const Accumulator& acc : pairs_.accumulators()) {
            const Defence& against1 = pairs_.defences()[static_cast<std::size_t>(acc.defence2)];  // team 1's goals
            const Defence& against2 = pairs_.defences()[static_cast<std::size_t>(acc.defence1)];  // team 2's goals
            const Grid& g = acc.counts;
            const std::size_t l1 = against1.pmf[0].size(), l2 = against2.pmf[0].size();
            for (int c1 = 0; c1 < g.n1; ++c1) {
                if (!meter_.spend(kScoreStep * static_cast<double>(g.n2) * (static_cast<double>(l2) + lanes) * 4))
                    return false;
                const Vec& g1 = against1.pmf[static_cast<std::size_t>(c1)];
                row.assign(l2, 0.0);
                bool any = false;
                for (int c2 = 0; c2 < g.n2; ++c2) {
                    const double* w = g.v.data() + g.index(c1, c2);
                    double total = 0;
                    for (std::size_t k = 0; k < lanes; ++k) total += w[k];
                    if (total == 0) continue;
                    any = true;
                    const Vec& g2 = against2.pmf[static_cast<std::size_t>(c2)];
                    for (std::size_t y = 0; y < l2; ++y) row[y] += total * g2[y];
                    for (std::size_t d = 0; d < std::min(l1, l2); ++d) {
                        const double t = g1[d] * g2[d];
                        if (t == 0) continue;
                        double* out = diagonal[d].data();
                        for (std::size_t k = 0; k < lanes; ++k) out[k] += t * w[k];
                    }
                }
                if (!any) continue;
                for (std::size_t x = 0; x < l1; ++x) {
                    if (g1[x] == 0) continue;
                    for (std::size_t y = 0; y < l2; ++y) regular.at(static_cast<int>(x), static_cast<int>(y)) += g1[x] * row[y];
                }
            }
        }
        final = regular;
        for (int d = 0; d < std::min(final.n1, final.n2); ++d) final.at(d, d) = 0;
        final.ensure(len1 - 1 + most1_, len2 - 1 + width2_ - 1);
        for (std::size_t d = 0; d < diagonal.size(); ++d)
            for (std::size_t k = 0; k < lanes; ++k) {
                if (diagonal[d][k] == 0) continue;
                const int e1 = static_cast<int>(k) / width2_, e2 = static_cast<int>(k) % width2_;
                final.at(static_cast<int>(d) + e1, static_cast<int>(d) + e2) += diagonal[d][k];
            }
        return !meter_.stopped;
    }

    void addCells(Accumulator& acc, double w, const Resolved& h, const Resolved& c, const Level& so) const {
        const bool level = rules_.extraTime || rules_.shootout;
        if (!level) {
            // Only the weights: no extra-time difference to follow.
            for (std::size_t i = 0; i < h.cells.size(); ++i)
                for (std::size_t j = 0; j < c.cells.size(); ++j)
                    acc.counts.at(h.cells[i].first + c.cells[j].first, h.cells[i].second + c.cells[j].second) +=
                        w * h.diff[i][0] * c.diff[j][0];
            return;
        }
        const bool tied = rules_.extraTime && rules_.shootout;
        const std::size_t cells = c.cells.size(), gn = static_cast<std::size_t>(c.nd);
        Vec sums(cells), byValue(gn * cells);
        for (std::size_t j = 0; j < cells; ++j)
            for (std::size_t t = 0; t < gn; ++t) {
                sums[j] += c.diff[j][t];
                byValue[t * cells + j] = c.diff[j][t];
            }
        Windows win;
        Vec lessOf(cells), evenOf(cells);
        for (std::size_t i = 0; i < h.cells.size(); ++i) {
            windowsOf(h.diff[i], h.dlo, c.dlo, c.nd, win);
            dotsOverCells(win, byValue, cells, lessOf, evenOf);
            for (std::size_t j = 0; j < cells; ++j) {
                const int c1 = h.cells[i].first + c.cells[j].first, c2 = h.cells[i].second + c.cells[j].second;
                const double less = lessOf[j], even = evenOf[j];
                const double all = win.total * sums[j], more = all - less - even;
                double* cell = &acc.counts.at(c1, c2);
                cell[kTotal] += w * all;
                cell[kWin] += w * (more + even * so.win);
                cell[kDraw] += w * even * so.draw;
                if (tied) cell[kTied] += w * even;
            }
        }
    }

    const Rules& rules_;
    const Un3Side& one_;
    const Un3Side& two_;
    WorkMeter& meter_;
    DefencePairs pairs_;
    int width2_ = 0;  // 0: the outcome (goal differences); above 0: the scores
    int most1_ = 0;
    Un3Groups groups_;
};

}  // namespace

PairingFigures un3Pairing(const Rules& rules, const Un3Side& one, const Un3Side& two, WorkMeter& meter) {
    Un3Computation computation(rules, one, two, meter);
    return computation.run();
}

bool un3LaneScores(const Rules& rules, const Un3Side& one, const Un3Side& two, WorkMeter& meter, Grid& regular,
                   Grid& final) {
    Un3Computation computation(rules, one, two, meter);
    return computation.scores(regular, final);
}

}  // namespace kb::exact_detail
