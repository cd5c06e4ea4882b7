// The exact score distribution of a pairing (see scores.h).
#include "exact/scores.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "exact/chances.h"
#include "exact/goals.h"
#include "exact/prepared.h"
#include "sim/sim.h"

namespace kb {

double ScoreGrid::at(int g1, int g2) const {
    if (p.empty() || g1 < 0 || g2 < 0 || g1 > max1 || g2 > max2) return 0;
    return p[static_cast<std::size_t>(g1) * static_cast<std::size_t>(max2 + 1) + static_cast<std::size_t>(g2)];
}

namespace exact_detail {

namespace {

// What a pair of components costs before its points are added (the row
// differences and the look-ups), and a look-up of the cell of a pair of
// defences.
constexpr double kUnitsPerPair = 1500;
constexpr double kUnitsPerCell = 100;

// What follows a level regular time for one class of component pairs.
struct LevelLaw {
    Vec extra1{1.0}, extra2{1.0};  // extra-time goals of team 1 and team 2 (none without extra time)
    Level shootout;                // after a level extra time: the shoot-out (a draw without one)
};

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Weights over the counts lo1 <= c1 < end1(), lo2 <= c2 < end2(): the
// joint counts of one class of component pairs, which keep well away from
// 0 (a dense grid from 0 would be mostly zeros).
struct Window {
    int lo1 = 0, lo2 = 0;
    Grid g;  // (c1, c2) at g.at(c1 - lo1, c2 - lo2)

    int end1() const { return lo1 + g.n1; }
    int end2() const { return lo2 + g.n2; }
    double& at(int c1, int c2) { return g.at(c1 - lo1, c2 - lo2); }
    double at(int c1, int c2) const { return g.at(c1 - lo1, c2 - lo2); }

    // Grows to hold [a1, b1] x [a2, b2]; returns the doubles added.
    std::size_t cover(int a1, int b1, int a2, int b2) {
        if (g.n1 == 0) {
            lo1 = a1;
            lo2 = a2;
            return g.ensure(b1 - a1, b2 - a2);
        }
        const int n1 = std::max(end1(), b1 + 1) - std::min(lo1, a1), n2 = std::max(end2(), b2 + 1) - std::min(lo2, a2);
        if (a1 >= lo1 && a2 >= lo2) return g.ensure(n1 - 1, n2 - 1);
        Window w;
        w.lo1 = std::min(lo1, a1);
        w.lo2 = std::min(lo2, a2);
        w.g.ensure(n1 - 1, n2 - 1);
        for (int c1 = lo1; c1 < end1(); ++c1)
            std::copy_n(&at(c1, lo2), static_cast<std::size_t>(g.n2), &w.at(c1, lo2));
        const std::size_t added = w.g.v.size() - g.v.size();
        *this = std::move(w);
        return added;
    }
};

int minC1(const std::vector<Point>& v) {
    int m = v.empty() ? 0 : v[0].c1;
    for (const Point& p : v) m = std::min(m, p.c1);
    return m;
}

int minC2(const std::vector<Point>& v) {
    int m = v.empty() ? 0 : v[0].c2;
    for (const Point& p : v) m = std::min(m, p.c2);
    return m;
}

class ScoreComputation {
public:
    ScoreComputation(const Rules& rules, const Side& one, const Side& two, WorkMeter& meter)
        : rules_(rules), one_(one), two_(two), meter_(meter) {}

    void run(ExactRun& out) {
        for (std::size_t i = 0; i < one_.components.size(); ++i)
            for (std::size_t j = 0; j < two_.components.size(); ++j) {
                pair(i, j);
                if (meter_.stopped) return;
            }
        if (!buildDefences()) return;
        Grid regular = sizedForGoals();
        for (const Group& g : groups_)
            if (!contractGroup(g, regular)) return;
        finish(regular, out);
    }

private:
    // The joint chance counts of the component pairs of one level class
    // that meet one pair of defences.
    struct Cell {
        int level;
        Window counts;
    };
    // The cells of one pair of defences: team 1's (team 2's goals) and team 2's.
    struct Group {
        int defence1, defence2;
        std::vector<std::size_t> cells;
    };

    int defence(const Side& s, const Component& c, int keeperId, int sweeper, int side) {
        const std::array<int, 3> key{side, keeperId, sweeper};
        auto [it, fresh] = defenceIds_.emplace(key, static_cast<int>(defences_.size()));
        if (fresh) {
            Defence d;
            d.keeper = c.row[kRowT];
            d.sweeper = sweeper;
            d.tries = s.tries;
            defences_.push_back(std::move(d));
            teamOf_.push_back(side);
        }
        return it->second;
    }

    // The level class of a pair of components: what extra time and the
    // shoot-out depend on.
    int levelClass(const Component& x, const Component& y) {
        if (!rules_.extraTime && !rules_.shootout) {
            if (laws_.empty()) laws_.emplace_back();
            return 0;
        }
        const RowSet& e1 = x.extra;
        const RowSet& e2 = y.extra;
        const int x1 = rules_.extraTime ? chanceCount(e1, e2, true) : 0;
        const int x2 = rules_.extraTime ? chanceCount(e2, e1, true) : 0;
        const std::array<int, 6> key{x1, x2, e1[kRowT], e1[kRowA], e2[kRowT], e2[kRowA]};
        auto [it, fresh] = levelIds_.emplace(key, static_cast<int>(laws_.size()));
        if (fresh) {
            LevelLaw law;
            if (rules_.extraTime) {
                law.extra1 = binomial(x1, shotProb(rules_, e2[kRowT], e2[kRowA]));
                law.extra2 = binomial(x2, shotProb(rules_, e1[kRowT], e1[kRowA]));
            }
            if (rules_.shootout) {
                Rules kicks = rules_;
                kicks.extraTime = false;
                law.shootout = levelOutcome(kicks, e1, e2);
            }
            laws_.push_back(std::move(law));
        }
        return it->second;
    }

    Window& cell(int d1, int d2, int level) {
        const std::array<int, 3> key{d1, d2, level};
        auto [it, fresh] = cellIds_.emplace(key, cells_.size());
        if (fresh) {
            const std::uint64_t gkey = (static_cast<std::uint64_t>(d1) << 32) | static_cast<std::uint32_t>(d2);
            auto [g, newGroup] = groupIds_.emplace(gkey, groups_.size());
            if (newGroup) groups_.push_back(Group{d1, d2, {}});
            groups_[g->second].cells.push_back(cells_.size());
            cells_.push_back(Cell{level, {}});
        }
        return cells_[it->second].counts;
    }

    void pair(std::size_t i, std::size_t j) {
        const Component& x = one_.components[i];
        const Component& y = two_.components[j];
        const double w = x.weight * y.weight;
        if (w == 0) return;
        meter_.spend(kScoreStep * kUnitsPerPair);
        const int level = levelClass(x, y);
        const Dist attack1 = combine(x.row[kRowS], y.row[kRowV], -1);
        const Dist attack2 = combine(y.row[kRowS], x.row[kRowV], -1);
        const std::vector<Point> middle = midfieldPoints(x, y);
        const std::size_t sweepers = teamTwoSweepers(y, attack1, scratchAxes_, sweepers2_, [&](int a2) {
            return defence(two_, y, two_.keeperIds[j], a2, 1);
        });
        const Dist& s1 = x.row[kRowA];
        for (std::size_t ia = 0; ia < s1.p.size(); ++ia) {
            if (s1.p[ia] == 0) continue;
            const int a1 = s1.lo + static_cast<int>(ia);
            Axes two;  // team 2's attack against team 1's sweeper
            attackTerms(attack2, a1, [&](int own, int other, double p) { two.add(other, own, p); });
            const std::vector<Point> p2 = points(two);
            const int def1 = defence(one_, x, one_.keeperIds[i], a1, 0);
            const int base1 = maxC1(p2) + maxC1(middle), base2 = maxC2(p2) + maxC2(middle);
            const int least1 = minC1(p2) + minC1(middle), least2 = minC2(p2) + minC2(middle);
            for (std::size_t k = 0; k < sweepers; ++k) {
                const SweeperTerms& st = sweepers2_[k];
                const int m1 = st.max1 + base1, m2 = st.max2 + base2;
                Window& counts = cell(def1, st.defence, level);
                meter_.spend(kScoreStep * kUnitsPerCell);
                meter_.hold(counts.cover(minC1(st.points) + least1, m1, minC2(st.points) + least2, m2));
                Defence& d1 = defences_[at(def1)];
                Defence& d2 = defences_[at(st.defence)];
                d1.needed = std::max(d1.needed, m2);
                d2.needed = std::max(d2.needed, m1);
                add(counts, w * s1.p[ia] * st.p, st.points, p2, middle);
            }
        }
    }

    // The joint chance counts of the three differences, weighted by wa.
    void add(Window& counts, double wa, const std::vector<Point>& p1, const std::vector<Point>& p2,
             const std::vector<Point>& p3) {
        for (const Point& u : p1)
            for (const Point& v : p2) {
                const double puv = wa * u.p * v.p;
                for (const Point& t : p3) counts.at(u.c1 + v.c1 + t.c1, u.c2 + v.c2 + t.c2) += puv * t.p;
            }
        meter_.spend(kScoreStep * static_cast<double>(p1.size() * p2.size() * (p3.size() + 1)));
    }

    // The goal laws of every defence, their work counted before they are built.
    bool buildDefences() {
        for (const Defence& d : defences_) {
            const double rows = d.needed + 1.0, width = d.needed + d.tries + 1.0;
            meter_.holdBytes(8 * rows * width);
            meter_.spend(kScoreStep * static_cast<double>(d.keeper.p.size()) * rows * (rows / 2 + 1) * (d.tries + 1.0));
        }
        if (meter_.stopped) return false;
        // Their work is counted above, so the build itself is not metered.
        WorkMeter unmetered;
        for (Defence& d : defences_)
            if (!d.build(rules_, unmetered)) return false;
        return true;
    }

    // An empty grid as large as the most goals of any defence allow.
    Grid sizedForGoals() {
        int len1 = 1, len2 = 1;
        for (std::size_t k = 0; k < defences_.size(); ++k) {
            const int len = static_cast<int>(defences_[k].pmf[0].size());
            (teamOf_[k] == 1 ? len1 : len2) = std::max(teamOf_[k] == 1 ? len1 : len2, len);
        }
        Grid g;
        g.ensure(len1 - 1, len2 - 1);
        diagonals_.assign(laws_.size(), Vec(at(std::max(len1, len2)), 0.0));
        meter_.hold(g.v.size() + diagonals_.size() * at(std::max(len1, len2)));
        return g;
    }

    // One pair of defences into the regular grid: for every count of team 1,
    // team 2's goal laws summed over its counts (row by column); the level
    // scores of each level class from these rows; then team 1's goal laws
    // against the rows summed over the classes (the outer product).
    bool contractGroup(const Group& g, Grid& regular) {
        const Defence& against1 = defences_[at(g.defence2)];  // team 1's goals
        const Defence& against2 = defences_[at(g.defence1)];  // team 2's goals
        const int len1 = static_cast<int>(against1.pmf[0].size()), len2 = static_cast<int>(against2.pmf[0].size());
        int rows = 0;
        for (std::size_t k : g.cells) rows = std::max(rows, cells_[k].counts.end1());
        Grid sums;
        sums.ensure(rows - 1, len2 - 1);
        meter_.hold(sums.v.size());
        std::vector<char> used(at(rows), 0);
        Vec row(at(len2));
        for (std::size_t k : g.cells) {
            const Cell& c = cells_[k];
            Vec& diagonal = diagonals_[at(c.level)];
            for (int c1 = c.counts.lo1; c1 < c.counts.end1(); ++c1) {
                if (!teamTwoGoals(c.counts, c1, against2, row)) continue;
                used[at(c1)] = 1;
                const Vec& g1 = against1.pmf[at(c1)];
                const int n = std::min(len1, c1 + against1.tries + 1);
                for (int y = 0; y < std::min(n, len2); ++y) diagonal[at(y)] += g1[at(y)] * row[at(y)];
                for (int y = 0; y < len2; ++y) sums.at(c1, y) += row[at(y)];
                meter_.spend(kScoreStep * 2.0 * len2);
            }
        }
        for (int c1 = 0; c1 < rows; ++c1) {
            if (!used[at(c1)]) continue;
            const Vec& g1 = against1.pmf[at(c1)];
            const int n = std::min(len1, c1 + against1.tries + 1);
            for (int x = 0; x < n; ++x) {
                const double gx = g1[at(x)];
                if (gx == 0) continue;
                for (int y = 0; y < len2; ++y) regular.at(x, y) += gx * sums.at(c1, y);
            }
            meter_.spend(kScoreStep * static_cast<double>(n) * len2);
        }
        return !meter_.stopped;
    }

    // Team 2's goals for team 1's count c1: its goal laws summed over its
    // counts with the weights of the cells (c1, c2). False for an empty row.
    bool teamTwoGoals(const Window& counts, int c1, const Defence& against2, Vec& row) {
        std::fill(row.begin(), row.end(), 0.0);
        bool any = false;
        for (int c2 = counts.lo2; c2 < counts.end2(); ++c2) {
            const double w = counts.at(c1, c2);
            if (w == 0) continue;
            any = true;
            const Vec& g2 = against2.pmf[at(c2)];
            // c chances and the penalty tries give at most c + tries goals.
            const std::size_t m = std::min(row.size(), at(c2 + against2.tries) + 1);
            for (std::size_t y = 0; y < m; ++y) row[y] += w * g2[y];
            meter_.spend(kScoreStep * static_cast<double>(m));
        }
        return any;
    }

    void finish(const Grid& regular, ExactRun& out) {
        addRegularFigures(regular, out.outcome, out.level);
        out.regular = scoreGridOf(regular);
        for (std::size_t k = 0; k < laws_.size(); ++k) {
            const LevelLaw& law = laws_[k];
            double levelAll = 0;
            for (double d : diagonals_[k]) levelAll += d;
            const std::array<double, 3> et = compare(law.extra1, law.extra2);
            out.outcome.win += levelAll * (et[0] + et[1] * law.shootout.win);
            out.outcome.loss += levelAll * (et[2] + et[1] * law.shootout.loss);
            out.outcome.draw += levelAll * et[1] * law.shootout.draw;
            if (!rules_.shootout) continue;
            out.shootout += levelAll * et[1];
            out.shootoutWin += levelAll * et[1] * law.shootout.win;
        }
        if (rules_.extraTime) out.finalScore = scoreGridOf(finalGrid(regular));
    }

    // The regular grid with every level score carried on through extra time.
    Grid finalGrid(const Grid& regular) const {
        Grid g = regular;
        for (int x = 0; x < std::min(g.n1, g.n2); ++x) g.at(x, x) = 0;
        for (std::size_t k = 0; k < laws_.size(); ++k) {
            const LevelLaw& law = laws_[k];
            const Vec& diagonal = diagonals_[k];
            const int n = static_cast<int>(diagonal.size());
            g.ensure(n - 1 + static_cast<int>(law.extra1.size()) - 1, n - 1 + static_cast<int>(law.extra2.size()) - 1);
            for (int d = 0; d < n; ++d) {
                if (diagonal[at(d)] == 0) continue;
                for (std::size_t e1 = 0; e1 < law.extra1.size(); ++e1)
                    for (std::size_t e2 = 0; e2 < law.extra2.size(); ++e2)
                        g.at(d + static_cast<int>(e1), d + static_cast<int>(e2)) +=
                            diagonal[at(d)] * law.extra1[e1] * law.extra2[e2];
            }
        }
        return g;
    }

    const Rules& rules_;
    const Side& one_;
    const Side& two_;
    WorkMeter& meter_;
    std::vector<Defence> defences_;
    std::vector<int> teamOf_;  // per defence: 0 team 1's, 1 team 2's
    std::map<std::array<int, 3>, int> defenceIds_;
    std::vector<LevelLaw> laws_;
    std::map<std::array<int, 6>, int> levelIds_;
    std::vector<Cell> cells_;
    std::map<std::array<int, 3>, std::size_t> cellIds_;
    std::vector<Group> groups_;
    std::unordered_map<std::uint64_t, std::size_t> groupIds_;
    std::vector<SweeperTerms> sweepers2_;  // of the component at hand: the first ones teamTwoSweepers filled
    Axes scratchAxes_;
    std::vector<Vec> diagonals_;           // per level class: P(regular time ends g:g)
};

}  // namespace

// The part of a grid that holds non-zero entries, as a ScoreGrid.
void addRegularFigures(const Grid& regular, ExactResult& outcome, double& level) {
    for (int x = 0; x < regular.n1; ++x)
        for (int y = 0; y < regular.n2; ++y) {
            const double p = regular.at(x, y);
            (x > y ? outcome.win : x < y ? outcome.loss : level) += p;
            outcome.goals1 += x * p;
            outcome.goals2 += y * p;
        }
}

ScoreGrid scoreGridOf(const Grid& g) {
    ScoreGrid out;
    for (int x = 0; x < g.n1; ++x)
        for (int y = 0; y < g.n2; ++y)
            if (g.at(x, y) != 0) {
                out.max1 = std::max(out.max1, x);
                out.max2 = std::max(out.max2, y);
            }
    out.p.assign(at(out.max1 + 1) * at(out.max2 + 1), 0.0);
    for (int x = 0; x <= std::min(out.max1, g.n1 - 1); ++x)
        for (int y = 0; y <= std::min(out.max2, g.n2 - 1); ++y) out.p[at(x) * at(out.max2 + 1) + at(y)] = g.at(x, y);
    return out;
}

void scoreComputation(const Rules& rules, const Side& one, const Side& two, WorkMeter& meter, ExactRun& run) {
    ScoreComputation computation(rules, one, two, meter);
    computation.run(run);
}

}  // namespace exact_detail
}  // namespace kb
