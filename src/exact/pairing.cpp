// The exact outcome of one pairing of two built sides (see pairing.h).
#include "exact/pairing.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "exact/chances.h"
#include "exact/contraction.h"
#include "exact/goals.h"
#include "sim/sim.h"

namespace kb::exact_detail {

namespace {

// Numbers the laws of one row over a side's components: equal numbers for
// equal laws, so that what two components' rows make of each other is
// formed once for every pair of laws, not once for every pair of
// components.
std::vector<int> rowIds(const Side& s, int row) {
    std::unordered_map<std::string, int> seen;
    std::vector<int> ids;
    ids.reserve(s.components.size());
    std::string key;
    for (const Component& c : s.components) {
        const Dist& d = c.row[row];
        key.assign(reinterpret_cast<const char*>(&d.lo), sizeof d.lo);
        key.append(reinterpret_cast<const char*>(d.p.data()), d.p.size() * sizeof(double));
        ids.push_back(seen.emplace(key, static_cast<int>(seen.size())).first->second);
    }
    return ids;
}

// The ids of the rows that the chance counts read (S, V, M) of each
// component of one side.
struct RowIds {
    std::vector<int> attack, defence, midfield;
    explicit RowIds(const Side& s) : attack(rowIds(s, kRowS)), defence(rowIds(s, kRowV)), midfield(rowIds(s, kRowM)) {}
};

// What an entry of the caches below takes besides its contents (the
// node of its map), counted against the memory cap.
constexpr double kNodeBytes = 64;

// Chance points with their largest counts.
struct PointSet {
    std::vector<Point> points;
    int max1 = 0, max2 = 0;
    std::uint32_t id = 0;  // the order of making, within one computation
};

// Cache keys: two row ids (below 2^20 each) and a small number.
std::uint64_t pack(int a, int b, int c) {
    return (static_cast<std::uint64_t>(a) << 44) | (static_cast<std::uint64_t>(b) << 24) |
           static_cast<std::uint32_t>(c);
}

// What follows a level regular time depends on the extra-time sets only
// through the extra-time chance counts and the keepers and sweepers.
struct LevelKey {
    std::array<int, 6> v;
    bool operator==(const LevelKey&) const = default;
};
struct LevelKeyHash {
    std::size_t operator()(const LevelKey& k) const {
        std::uint64_t h = 1469598103934665603ull;
        for (int x : k.v) h = (h ^ static_cast<std::uint32_t>(x)) * 1099511628211ull;
        return static_cast<std::size_t>(h);
    }
};

class PairingComputation {
public:
    PairingComputation(const Rules& rules, const Side& one, const Side& two, WorkMeter& meter, std::size_t chunk)
        : rules_(rules), one_(one), two_(two), meter_(meter), chunk_(std::max<std::size_t>(chunk, 1)),
          level_(rules.extraTime || rules.shootout),
          ids1_(one), ids2_(two), pairs_(rules, meter) {}

    // The number of a Level{} (the lanes without a level regular time).
    std::uint32_t noLevel() {
        if (levelValues_.empty()) levelValues_.push_back(Level{});
        return 0;
    }

    PairingFigures run() {
        for (std::size_t i = 0; i < one_.components.size(); ++i)
            for (std::size_t j = 0; j < two_.components.size(); ++j)
                if (!pair(i, j)) return {};
        if (!flush()) return {};
        return pairs_.contract();
    }

private:
    // One sweeper value of team 2 in the pair at hand.
    struct Sweeper2 {
        double p;
        const PointSet* points;  // team 1's chances against it
        int defence;
    };

    // What one pair of components adds for one sweeper value on each
    // side: the product of the three point sets, weighted, in the lanes of
    // a level regular time. Kept until the grids are sized for all of
    // them; then those of one pair of defences with the same points of
    // team 2 are summed without team 2's points first, and these joined
    // once.
    struct Contribution {
        std::uint32_t acc, level;
        const PointSet* p1;
        const PointSet* p2;
        const PointSet* mid;
        double weight;
    };

    // The difference of an attacking row and a defending row (ids a and d
    // of side `attacker`'s attack and the other side's defence).
    const Dist& attack(int attacker, int a, int d, const Dist& s, const Dist& v) {
        auto [it, fresh] = attacks_.try_emplace(pack(a, d, attacker));
        if (fresh) {
            meter_.spend(kPairRowStep * static_cast<double>(s.p.size() * v.p.size()));
            combineInto(s, v, -1, it->second);
            meter_.holdBytes(kNodeBytes + static_cast<double>(it->second.p.size() * sizeof(double)));
        }
        return it->second;
    }

    // The chance points of side `attacker`'s attack (difference `diff` of
    // the rows with ids a and d) against the defender's sweeper value; the
    // attacker's count is c1 for team 1 and c2 for team 2.
    const PointSet& attackPoints(int attacker, int a, int d, const Dist& diff, int sweeper) {
        // Row values are 16-bit: the sweeper in 17 bits, the side above.
        auto [it, fresh] = points_.try_emplace(pack(a, d, (attacker << 20) | (sweeper + (1 << 16))));
        if (fresh) {
            meter_.spend(kPointsStep * 20 * static_cast<double>(diff.p.size()));
            scratchAxes_.clear();
            attackTerms(diff, sweeper, [&](int own, int other, double p) {
                if (attacker == 0) scratchAxes_.add(own, other, p);
                else scratchAxes_.add(other, own, p);
            });
            PointSet& ps = it->second;
            ps.id = static_cast<std::uint32_t>(points_.size() - 1);
            pointsInto(scratchAxes_, ps.points);
            ps.max1 = maxC1(ps.points);
            ps.max2 = maxC2(ps.points);
            meter_.holdBytes(kNodeBytes + static_cast<double>(ps.points.size() * sizeof(Point)));
        }
        return it->second;
    }

    const PointSet& middle(std::size_t i, std::size_t j, const Component& x, const Component& y) {
        const int m1 = ids1_.midfield[i], m2 = ids2_.midfield[j];
        auto [it, fresh] = middles_.try_emplace(pack(m1, m2, 0));
        if (fresh) {
            meter_.spend(kPointsStep * static_cast<double>(x.row[kRowM].p.size() * y.row[kRowM].p.size()) * 2);
            PointSet& ps = it->second;
            midfieldPointsInto(x, y, scratchDist_, scratchAxes_, ps.points);
            ps.max1 = maxC1(ps.points);
            ps.max2 = maxC2(ps.points);
            meter_.holdBytes(kNodeBytes + static_cast<double>(ps.points.size() * sizeof(Point)));
        }
        return it->second;
    }

    // The number of what follows a level regular time (levelValues_).
    std::uint32_t levelFor(const RowSet& e1, const RowSet& e2) {
        const LevelKey key{{rules_.extraTime ? chanceCount(e1, e2, true) : 0, rules_.extraTime ? chanceCount(e2, e1, true) : 0,
                            e1[kRowT], e1[kRowA], e2[kRowT], e2[kRowA]}};
        auto [it, fresh] = levels_.try_emplace(key);
        if (fresh) {
            meter_.spend(kLevelStep * (static_cast<double>(key.v[0] + key.v[1]) * 4 + 200));
            it->second = static_cast<std::uint32_t>(levelValues_.size());
            levelValues_.push_back(levelOutcome(rules_, e1, e2));
            meter_.holdBytes(kNodeBytes + sizeof(Level));
        }
        return it->second;
    }

    // False when the meter stopped.
    bool pair(std::size_t i, std::size_t j) {
        const Component& x = one_.components[i];
        const Component& y = two_.components[j];
        const double w = x.weight * y.weight;
        if (w == 0) return true;
        if (!meter_.spend(kPairStep * 60)) return false;
        const Dist& attack1 = attack(0, ids1_.attack[i], ids2_.defence[j], x.row[kRowS], y.row[kRowV]);
        const Dist& attack2 = attack(1, ids2_.attack[j], ids1_.defence[i], y.row[kRowS], x.row[kRowV]);
        const PointSet& mid = middle(i, j, x, y);
        const std::uint32_t level = level_ ? levelFor(x.extra, y.extra) : noLevel();
        sweepers2_.clear();
        const Dist& s2 = y.row[kRowA];
        for (std::size_t ib = 0; ib < s2.p.size(); ++ib) {
            if (s2.p[ib] == 0) continue;
            const int a2 = s2.lo + static_cast<int>(ib);
            const PointSet& p1 = attackPoints(0, ids1_.attack[i], ids2_.defence[j], attack1, a2);
            sweepers2_.push_back({s2.p[ib], &p1,
                                  pairs_.defence(1, two_.keeperIds[j], y.row[kRowT], a2, two_.tries)});
        }
        const Dist& s1 = x.row[kRowA];
        for (std::size_t ia = 0; ia < s1.p.size(); ++ia) {
            if (s1.p[ia] == 0) continue;
            const int a1 = s1.lo + static_cast<int>(ia);
            const PointSet& p2 = attackPoints(1, ids2_.attack[j], ids1_.defence[i], attack2, a1);
            const int def1 = pairs_.defence(0, one_.keeperIds[i], x.row[kRowT], a1, one_.tries);
            if (!sweepers2(w * s1.p[ia], def1, p2, mid, level)) return false;
        }
        return true;
    }

    // One sweeper value of team 1 (weight pa, defence def1, team 2's chance
    // points p2 against it) with every sweeper value of team 2.
    bool sweepers2(double pa, int def1, const PointSet& p2, const PointSet& mid, std::uint32_t level) {
        for (const Sweeper2& st : sweepers2_) {
            const PointSet& p1 = *st.points;
            const double units = static_cast<double>(p1.points.size() * mid.points.size()) * gridsOf(rules_);
            if (!meter_.spend(kPairPointStep * (units + 20))) return false;
            const std::size_t acc = pairs_.accumulatorIndex(def1, st.defence);
            if (acc >= extents_.size()) {
                extents_.resize(acc + 1, {-1, -1});
                isTouched_.resize(acc + 1, false);
            }
            std::pair<int, int>& e = extents_[acc];
            if (!isTouched_[acc]) {
                isTouched_[acc] = true;
                touched_.push_back(acc);
            }
            e.first = std::max(e.first, p1.max1 + p2.max1 + mid.max1);
            e.second = std::max(e.second, p1.max2 + p2.max2 + mid.max2);
            contributions_.push_back(
                {static_cast<std::uint32_t>(acc), level, &p1, &p2, &mid, pa * st.p});
            if (contributions_.size() == chunk_ && !flush()) return false;
        }
        return true;
    }

    // The grids grown to hold the kept contributions, then the
    // contributions added; false when the meter stopped.
    bool flush() {
        // The grids the kept contributions add to (each at most once: a
        // grid that fits already is left as it is).
        for (std::size_t a : touched_) {
            isTouched_[a] = false;
            if (pairs_.grow(a, extents_[a].first, extents_[a].second) == nullptr) return false;
        }
        touched_.clear();
        // By accumulator, then team 2's points (the ids are the order of
        // making), ties in the order they came: the same sums on every run.
        // Counting where the keys are few against the contributions.
        if (points_.size() + extents_.size() <= 8 * contributions_.size()) {
            orderBy([](const Contribution& c) { return c.p2->id; }, points_.size(), contributions_, order_);
            orderBy([](const Contribution& c) { return c.acc; }, extents_.size(), order_, contributions_);
        } else {
            std::stable_sort(contributions_.begin(), contributions_.end(),
                             [](const Contribution& a, const Contribution& b) {
                                 return a.acc != b.acc ? a.acc < b.acc : a.p2->id < b.p2->id;
                             });
        }
        for (std::size_t first = 0; first < contributions_.size();) {
            const Contribution& head = contributions_[first];
            std::size_t last = first + 1;
            while (last < contributions_.size() && contributions_[last].acc == head.acc &&
                   contributions_[last].p2 == head.p2)
                ++last;
            Grid& g = pairs_.grid(head.acc);
            bool going = true;
            switch (g.lanes) {
                case 1: going = addGroup<1>(g, first, last); break;
                case 3: going = addGroup<3>(g, first, last); break;
                default: going = addGroup<4>(g, first, last); break;
            }
            if (!going) return false;
            first = last;
        }
        contributions_.clear();
        return true;
    }

    // `in` into `out` by key(c) (below `keys`), ties in their order: one
    // pass of counting.
    template <class Key>
    void orderBy(Key key, std::size_t keys, const std::vector<Contribution>& in, std::vector<Contribution>& out) {
        starts_.assign(keys + 1, 0);
        for (const Contribution& c : in) ++starts_[key(c) + 1];
        for (std::size_t k = 1; k <= keys; ++k) starts_[k] += starts_[k - 1];
        out.resize(in.size());
        for (const Contribution& c : in) out[starts_[key(c)]++] = c;
    }

    // Contributions [first, last) (one pair of defences, the
    // same points of team 2): team 1's points times the midfield's summed into a patch of
    // counts in the grid's lanes, then the patch joined with team 2's
    // points into the grid. False when the meter stopped.
    template <int Lanes>
    bool addGroup(Grid& grid, std::size_t first, std::size_t last) {
        int n1 = 0, n2 = 0;
        double direct = 0, joined = 0;  // points of each way
        const double twoPoints = static_cast<double>(contributions_[first].p2->points.size());
        for (std::size_t k = first; k < last; ++k) {
            const Contribution& c = contributions_[k];
            n1 = std::max(n1, c.p1->max1 + c.mid->max1 + 1);
            n2 = std::max(n2, c.p1->max2 + c.mid->max2 + 1);
            const double onePoints = static_cast<double>(c.p1->points.size() * c.mid->points.size());
            direct += onePoints * twoPoints;
            joined += onePoints;
        }
        // A patch far larger than what falls into it (clearing and reading
        // it would cost more than it saves): each contribution on its own.
        const double area = static_cast<double>(n1) * n2;
        if (area > 4 * (joined + direct)) {
            for (std::size_t k = first; k < last; ++k) addDirect<Lanes>(grid, contributions_[k]);
            return meter_.spend(kPairPointStep * direct * Lanes);
        }
        const auto width = static_cast<std::size_t>(n2) * Lanes;
        patch_.assign(static_cast<std::size_t>(n1) * width, 0.0);
        for (std::size_t k = first; k < last; ++k) {
            const Contribution& c = contributions_[k];
            const Level& f = levelValues_[c.level];
            const double lane[4] = {c.weight, c.weight * f.win, c.weight * f.draw, c.weight * f.tied};
            for (const Point& u : c.p1->points)
                for (const Point& t : c.mid->points) {
                    double* cell = &patch_[static_cast<std::size_t>(u.c1 + t.c1) * width +
                                           static_cast<std::size_t>(u.c2 + t.c2) * Lanes];
                    const double q = u.p * t.p;
                    for (int l = 0; l < Lanes; ++l) cell[l] += q * lane[l];
                }
        }
        // A cell's place in the grid is linear in its counts.
        const std::vector<Point>& two = contributions_[first].p2->points;
        places_.clear();
        for (const Point& v : two) places_.push_back(grid.index(v.c1, v.c2));
        double* const out = grid.v.data();
        std::size_t cells = 0;
        for (int c1 = 0; c1 < n1; ++c1)
            for (int c2 = 0; c2 < n2; ++c2) {
                const double* cell = &patch_[static_cast<std::size_t>(c1) * width + static_cast<std::size_t>(c2) * Lanes];
                if (cell[0] == 0) continue;
                ++cells;
                double* const base = out + grid.index(c1, c2);
                for (std::size_t k = 0; k < two.size(); ++k) {
                    double* to = base + places_[k];
                    const double p = two[k].p;
                    for (int l = 0; l < Lanes; ++l) to[l] += cell[l] * p;
                }
            }
        return meter_.spend(kJoinStep * static_cast<double>(n1 * n2 + cells * two.size() * Lanes));
    }

    // One contribution's three point sets straight into the grid. A cell's
    // place is linear in its counts, so the places of the midfield's
    // points are formed once.
    template <int Lanes>
    void addDirect(Grid& grid, const Contribution& c) {
        const Level& f = levelValues_[c.level];
        const double lane[4] = {1.0, f.win, f.draw, f.tied};
        const std::vector<Point>& mid = c.mid->points;
        places_.clear();
        for (const Point& t : mid) places_.push_back(grid.index(t.c1, t.c2));
        double* const v = grid.v.data();
        for (const Point& u : c.p1->points)
            for (const Point& w : c.p2->points) {
                const double puv = c.weight * u.p * w.p;
                double* const base = v + grid.index(u.c1 + w.c1, u.c2 + w.c2);
                for (std::size_t k = 0; k < mid.size(); ++k) {
                    double* cell = base + places_[k];
                    const double q = puv * mid[k].p;
                    for (int l = 0; l < Lanes; ++l) cell[l] += q * lane[l];
                }
            }
    }

    const Rules& rules_;
    const Side& one_;
    const Side& two_;
    WorkMeter& meter_;
    std::size_t chunk_;  // contributions kept at once
    bool level_;
    RowIds ids1_, ids2_;
    DefencePairs pairs_;
    // Formed once for each pair of row laws (node-based maps: what they
    // hand out stays where it is).
    std::unordered_map<std::uint64_t, Dist> attacks_;
    std::unordered_map<std::uint64_t, PointSet> points_;
    std::unordered_map<std::uint64_t, PointSet> middles_;
    std::unordered_map<LevelKey, std::uint32_t, LevelKeyHash> levels_;
    std::vector<Level> levelValues_;  // by the numbers levels_ gives
    std::vector<Contribution> contributions_;
    std::vector<std::pair<int, int>> extents_;  // by accumulator: the largest counts kept
    std::vector<std::size_t> touched_;          // accumulators given contributions since the last flush
    std::vector<bool> isTouched_;               // by accumulator: in touched_
    std::vector<std::size_t> places_;
    Vec patch_;
    std::vector<Contribution> order_;  // scratch of flush
    std::vector<std::size_t> starts_;
    std::vector<Sweeper2> sweepers2_;  // of the pair at hand
    Dist scratchDist_;
    Axes scratchAxes_;
};

}  // namespace

PairingFigures computePairing(const Rules& rules, const Side& one, const Side& two, WorkMeter& meter,
                              std::size_t chunk) {
    PairingComputation computation(rules, one, two, meter, chunk);
    return computation.run();
}

}  // namespace kb::exact_detail
