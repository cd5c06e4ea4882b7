// Joint chance counts per pair of defences and their contraction (see
// contraction.h).
#include "exact/contraction.h"

#include <algorithm>
#include <cstddef>

namespace kb::exact_detail {

std::size_t Grid::ensure(int c1, int c2) {
    if (c1 < n1 && c2 < n2) return 0;
    const int m1 = std::max(n1, c1 + 1), m2 = std::max(n2, c2 + 1);
    const auto l = static_cast<std::size_t>(lanes);
    Vec w(static_cast<std::size_t>(m1) * static_cast<std::size_t>(m2) * l, 0.0);
    for (int i = 0; i < n1; ++i)
        std::copy_n(v.begin() + static_cast<std::ptrdiff_t>(index(i, 0)), static_cast<std::size_t>(n2) * l,
                    w.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(i) * static_cast<std::size_t>(m2) * l));
    const std::size_t added = w.size() - v.size();
    v.swap(w);
    n1 = m1;
    n2 = m2;
    return added;
}

int DefencePairs::defence(int side, int keeperId, const Dist& keeper, int sweeper, int tries) {
    const std::uint64_t key = (static_cast<std::uint64_t>(side) << 63) |
                              (static_cast<std::uint64_t>(static_cast<std::uint32_t>(keeperId)) << 31) |
                              static_cast<std::uint32_t>(sweeper + (1 << 20));
    auto [it, fresh] = defenceIds_.try_emplace(key, static_cast<int>(defences_.size()));
    if (fresh) {
        Defence d;
        d.keeper = keeper;
        d.sweeper = sweeper;
        d.tries = tries;
        d.prepare(rules_);
        defences_.push_back(std::move(d));
    }
    return it->second;
}

Accumulator* DefencePairs::accumulator(int d1, int d2, int m1, int m2) {
    return grow(accumulatorIndex(d1, d2), m1, m2);
}

std::size_t DefencePairs::accumulatorIndex(int d1, int d2) {
    const std::uint64_t key = (static_cast<std::uint64_t>(d1) << 32) | static_cast<std::uint32_t>(d2);
    auto [it, fresh] = accIds_.try_emplace(key, accs_.size());
    if (fresh) {
        accs_.push_back(Accumulator{d1, d2, {}});
        accs_.back().counts.lanes = lanes_ > 0 ? lanes_ : gridsOf(rules_);
    }
    return it->second;
}

Accumulator* DefencePairs::grow(std::size_t index, int m1, int m2) {
    Accumulator& acc = accs_[index];
    const int d1 = acc.defence1, d2 = acc.defence2;
    const std::size_t added = acc.counts.ensure(m1, m2);
    // A grid that grew was copied.
    if (added > 0 && !meter_.spend(kGridCopyStep * static_cast<double>(acc.counts.v.size()))) return nullptr;
    Defence& one = defences_[static_cast<std::size_t>(d1)];
    Defence& two = defences_[static_cast<std::size_t>(d2)];
    one.needed = std::max(one.needed, m2);
    two.needed = std::max(two.needed, m1);
    if (!meter_.hold(added)) return nullptr;
    return &acc;
}

namespace {

// Team 2's goal kernel for one count c1 of team 1's chances, summed over
// team 2's counts c2 with the totals of the cells (c1, c2): a row of `len`
// values; and, after a level regular time, the chance of a level score in
// each cell weighted by the cell's lanes.
struct TeamTwoSums {
    std::size_t len = 0;
    Vec pmf;
    double weight = 0, chances = 0;  // sums of the totals and of total x c2
    double level = 0, win = 0, draw = 0, tied = 0;  // the lanes times P(level score)
};

// The chance that two goal laws (their first n values) agree.
double sameScore(const double* a, const double* b, std::size_t n) {
    double even = 0, odd = 0;
    std::size_t x = 0;
    for (; x + 1 < n; x += 2) {
        even += a[x] * b[x];
        odd += a[x + 1] * b[x + 1];
    }
    if (x < n) even += a[x] * b[x];
    return even + odd;
}

// Fills s for row c1 against team 1's goals g1 (its first n values);
// false when the row is empty.
bool sumTeamTwo(const Accumulator& acc, int c1, const Defence& against2, const Vec& g1, std::size_t n, bool level,
                bool tied, TeamTwoSums& s) {
    s.len = against2.pmf[0].size();
    s.pmf.assign(s.len, 0.0);
    s.weight = s.chances = s.level = s.win = s.draw = s.tied = 0;
    const Grid& g = acc.counts;
    const std::size_t lanes = static_cast<std::size_t>(g.lanes);
    const double* cell = &g.v[g.index(c1, 0)];
    double* const pmf = s.pmf.data();
    for (int c2 = 0; c2 < g.n2; ++c2, cell += lanes) {
        const double jt = cell[kTotal];
        if (jt == 0) continue;
        s.weight += jt;
        s.chances += jt * c2;
        const double* g2 = against2.pmf[static_cast<std::size_t>(c2)].data();
        // c chances and the penalty tries give at most c + tries goals.
        const std::size_t m = std::min(s.len, static_cast<std::size_t>(c2 + against2.tries) + 1);
        for (std::size_t y = 0; y < m; ++y) pmf[y] += jt * g2[y];
        if (!level) continue;
        const double same = sameScore(g1.data(), g2, std::min(m, n));
        s.level += jt * same;
        s.win += cell[kWin] * same;
        s.draw += cell[kDraw] * same;
        if (tied) s.tied += cell[kTied] * same;
    }
    return s.weight != 0;
}

// Team 1's goals from c1 chances (pmf g1, its first n values; tails: the
// chances of more and of fewer than y goals) against team 2's summed
// kernels.
void contractRow(int c1, const Defence& against1, const Defence& against2, const Vec& g1, std::size_t n,
                 const double* above, const double* below, const TeamTwoSums& s, bool level,
                 PairingFigures& figures) {
    ExactResult& out = figures.outcome;
    double kw = 0, kl = 0;
    for (std::size_t y = 0; y < s.len; ++y) {
        kw += s.pmf[y] * above[y];
        kl += s.pmf[y] * below[y];
    }
    double dt = s.level;
    if (!level)
        for (std::size_t x = 0; x < std::min(n, s.len); ++x) dt += g1[x] * s.pmf[x];
    const double dw = s.win, dd = s.draw;
    figures.level += dt;
    figures.shootout += s.tied;
    out.win += kw + (level ? dw : 0.0);
    out.draw += level ? dd : dt;
    out.loss += kl + (level ? dt - dw - dd : 0.0);
    out.goals1 += s.weight * (c1 * against1.meanShot + against1.meanPenalty);
    out.goals2 += s.chances * against2.meanShot + s.weight * against2.meanPenalty;
}

// Team 1's goals against one defence as the rows read them: for each
// count c of chances and each y below len, the chance of more than y goals
// and of fewer than y.
struct Tails {
    std::size_t len = 0;
    Vec above, below;  // [c * len + y]
};

void tailsOf(const Defence& d, std::size_t len, Tails& t) {
    t.len = len;
    t.above.assign(d.pmf.size() * len, 0.0);
    t.below.assign(d.pmf.size() * len, 0.0);
    for (std::size_t c = 0; c < d.pmf.size(); ++c) {
        const Vec& g = d.pmf[c];
        const std::size_t n = std::min(g.size(), c + static_cast<std::size_t>(d.tries) + 1);
        double* above = &t.above[c * len];
        double* below = &t.below[c * len];
        double sum = 0;
        for (std::size_t y = 0; y < len; ++y) {
            below[y] = sum;
            if (y < g.size()) sum += g[y];
        }
        sum = 0;
        for (std::size_t x = n; x-- > 1;) {
            sum += g[x];
            if (x - 1 < len) above[x - 1] = sum;
        }
    }
}

}  // namespace

double defenceUnits(double keeperValues, double needed, double tries) {
    return keeperValues * (needed + 1) * 2 * (needed / 2 + tries + 2);
}

double contractionUnits(double n1, double n2, double len2, int grids) {
    // A cell: team 2's goal kernel added into its row, and with more than
    // one lane the chance of a level score, formed once for all of them.
    return n1 * (n2 * len2 * (grids > 1 ? 2 : 1) + 6 * len2);
}

int gridsOf(const Rules& rules) {
    if (rules.extraTime && rules.shootout) return 4;
    return rules.extraTime || rules.shootout ? 3 : 1;
}

bool DefencePairs::buildDefences() {
    for (Defence& d : defences_) {
        if (!meter_.hold(static_cast<std::size_t>(d.needed + 1) * static_cast<std::size_t>(d.needed + d.tries + 1)))
            return false;
        if (!d.build(rules_, meter_)) return false;
    }
    return true;
}

PairingFigures DefencePairs::contract() {
    PairingFigures out;
    if (!buildDefences()) return out;
    std::size_t len = 1;  // the longest goal range of team 2
    for (const Accumulator& acc : accs_)
        len = std::max(len, defences_[static_cast<std::size_t>(acc.defence1)].pmf[0].size());
    std::vector<Tails> tails(defences_.size());
    TeamTwoSums sums;
    for (const Accumulator& acc : accs_) {
        const Defence& against1 = defences_[static_cast<std::size_t>(acc.defence2)];  // team 1's goals
        const Defence& against2 = defences_[static_cast<std::size_t>(acc.defence1)];  // team 2's goals
        Tails& t = tails[static_cast<std::size_t>(acc.defence2)];
        if (t.len == 0) {
            const std::size_t cells = against1.pmf.size() * len;
            if (!meter_.hold(2 * cells) || !meter_.spend(kContractStep * 6 * static_cast<double>(cells))) return out;
            tailsOf(against1, len, t);
        }
        const double len2 = static_cast<double>(against2.pmf[0].size());
        for (int c1 = 0; c1 < acc.counts.n1; ++c1) {
            if (!meter_.spend(kContractStep * contractionUnits(1, acc.counts.n2, len2, gridsOf(rules_)))) return out;
            const Vec& g1 = against1.pmf[static_cast<std::size_t>(c1)];
            const std::size_t n = std::min(g1.size(), static_cast<std::size_t>(c1 + against1.tries) + 1);
            if (sumTeamTwo(acc, c1, against2, g1, n, level_, tied_, sums))
                contractRow(c1, against1, against2, g1, n, &t.above[static_cast<std::size_t>(c1) * len],
                            &t.below[static_cast<std::size_t>(c1) * len], sums, level_, out);
        }
    }
    // Without extra time every level regular time reaches the shoot-out;
    // without one nothing does.
    if (!rules_.shootout) out.shootout = 0;
    else if (!rules_.extraTime) out.shootout = out.level;
    return out;
}

}  // namespace kb::exact_detail
