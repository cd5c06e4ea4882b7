/*
 * Forms the set of lineups a search may try, and lists, counts and tests its members.
 * makeSearchSpace must come first: it settles the bounds, the total, the pool and the squad, and
 * the other functions only read them. The row modes work on boxes of row values, which are clipped
 * to the space, tightened to the total and walked point by point, each point then being turned
 * into a lineup. Players and Hardness modes list the squad's lineups instead and keep those that
 * pass withinSpace. Both paths end in the same bounds, total and balance rules, so the counts and
 * the listings have to change together.
 */
#include "optimise/space.h"

#include <algorithm>
#include <map>

#include "sim/sim.h"
#include <functional>

namespace kb {

namespace {

constexpr int kMaxFigure = 99;

// The part of a row's value that comes from hardness and extra points, not from players: hardness
// 10 and 5 extra points give 15. r counts from 1, unlike the indices of a RowPoint.
int rowFloor(const Lineup& l, int r) { return std::max(0, l.hardness[r] + l.extraPoints[r]); }

// The (T, A) pairs of sum `rest` within the box.
std::int64_t pairsOfSum(const RowBox& b, int rest) {
    // T runs from lo to hi and A is what remains. With T 0..10, A 0..6 and rest 12, T may be
    // 6..10, which gives 5 pairs. A rest out of reach makes hi < lo and counts 0.
    const int lo = std::max(b.low[0], rest - b.high[1]);
    const int hi = std::min(b.high[0], rest - b.low[1]);
    return hi >= lo ? hi - lo + 1 : 0;
}

// The box within the space's bounds and the fixed total.
bool clipped(const SearchSpace& space, RowBox& box) {
    // The box is changed even when the answer is false, so callers pass a copy.
    for (int r = 0; r < 5; ++r) {
        box.low[r] = std::max(box.low[r], space.low[r]);
        box.high[r] = std::min(box.high[r], space.high[r]);
    }
    return tightenBox(box, space.total);
}

// Players mode: the players of each place (0 sweeper, 1..3 rows V, M, S,
// 4 the bench: the pool's players that do not play).
using Places = std::array<std::vector<int>, 5>;

// `foreign`: a player of the lineup is not in the pool.
Places placesOf(const SearchSpace& space, const Lineup& l, bool* foreign = nullptr) {
    Places p;
    // The bench starts as the whole pool and loses one entry for each player taken, so equal
    // players are counted singly: a pool of 9, 9, 7 with one 9 playing leaves 9, 7.
    std::vector<int> bench = space.pool;
    auto take = [&](int place, int v) {
        p[static_cast<std::size_t>(place)].push_back(v);
        if (auto it = std::find(bench.begin(), bench.end(), v); it != bench.end())
            bench.erase(it);
        else if (foreign)
            *foreign = true;
    };
    if (l.sweeper >= 0) take(0, l.sweeper);
    // A row is read up to its first empty slot. Place r - 2 turns the rows V, M, S into 1..3.
    for (int r = kRowV; r <= kRowS; ++r)
        for (int slot = 1; slot <= kSlotsPerRow && l.player(r, slot) >= 0; ++slot) take(r - 2, l.player(r, slot));
    p[4] = bench;
    return p;
}

// The lineup of the places, if the editor allows it and it lies in the space.
bool lineupOfPlaces(const SearchSpace& space, Places p, bool sweeperOptional, Lineup& out) {
    if (p[0].size() > 1 || (p[0].empty() && !sweeperOptional)) return false;
    std::size_t used = p[0].size();
    std::array<std::vector<int>, 3> rows;
    for (int r = 0; r < 3; ++r) {
        std::vector<int>& row = p[static_cast<std::size_t>(r + 1)];
        if (row.size() > kSlotsPerRow) return false;
        // Sorting gives the same players in the same places one form and so one candidate key,
        // which playerNeighbours needs to drop duplicates.
        std::sort(row.begin(), row.end(), std::greater<int>());
        rows[static_cast<std::size_t>(r)] = row;
        used += row.size();
    }
    // `used` leaves out the goalkeeper, hence one less than kMaxPlayers.
    if (used > kMaxPlayers - 1) return false;
    // The first keeper, the highest after squadOf's sort, and the first hardness choice serve for
    // every lineup built here, so moves between places change neither.
    const HardnessFigures& h = space.squad.hardness.front();
    // h[1] is the hardness of the sweeper's row, which must be 0 when nobody stands there.
    if (p[0].empty() && h[1] > 0) return false;
    out = squadLineup(space.base, space.squad.keepers.front(), h, p[0].empty() ? -1 : p[0][0], rows);
    return withinSpace(space, out);
}

// Without a sweeper the editor would drop the sweeper row's hardness and
// extra points; they are kept, so such a row needs its sweeper.
bool sweeperOptional(const SearchSpace& space) { return space.squad.sweeperOptional; }

// The hardness figures a search tries: the base's, or every choice within
// the request's bounds (and total).
std::vector<HardnessFigures> hardnessChoices(const Lineup& base, const SpaceRequest& r) {
    // The figures run from index 0 for row 1 to index 4 for row 5. Without variation there is one
    // choice, the base's.
    const bool vary = r.varyHardness || r.mode == VaryMode::Hardness;
    if (!vary) return {{base.hardness[1], base.hardness[2], base.hardness[3], base.hardness[4], base.hardness[5]}};
    std::vector<HardnessFigures> out;
    const int lo = std::max(0, r.hardnessLow), hi = std::min(kMaxFigure, r.hardnessHigh);
    HardnessFigures h{};
    // Sets one row per level and tries its values in ascending order. Bounds 0..1 give 32 choices
    // without a total and 5 with a total of 1, the first being 0, 0, 0, 0, 1.
    const std::function<void(int, int)> fill = [&](int row, int sum) {
        if (row == 5) {
            if (r.hardnessTotal < 0 || sum == r.hardnessTotal) out.push_back(h);
            return;
        }
        for (int v = lo; v <= hi; ++v) {
            // The figures are not negative and v ascends, so once the sum passes the total no
            // later value can fit. A negative total means none is set.
            if (r.hardnessTotal >= 0 && sum + v > r.hardnessTotal) break;
            h[static_cast<std::size_t>(row)] = v;
            fill(row + 1, sum + v);
        }
    };
    fill(0, 0);
    return out;
}

Squad squadOf(const Lineup& base, const SpaceRequest& r, const std::vector<int>& pool) {
    Squad q;
    q.base = base;
    q.outfield = pool;
    q.keepers = r.keepers;
    // std::unique removes only neighbouring duplicates, so the sort has to come first.
    std::sort(q.keepers.begin(), q.keepers.end(), std::greater<int>());
    q.keepers.erase(std::unique(q.keepers.begin(), q.keepers.end()), q.keepers.end());
    if (q.keepers.empty()) q.keepers.push_back(base.goalkeeper);
    q.hardness = hardnessChoices(base, r);
    const bool varyHardness = r.varyHardness || r.mode == VaryMode::Hardness;
    // Extra points on the sweeper's row rule out playing without one. Hardness there does so only
    // when it is fixed; when it varies, each choice has to be judged by its own figure.
    q.sweeperOptional = base.extraPoints[kRowA] == 0 && (varyHardness || base.hardness[kRowA] == 0);
    q.fixedPlayers = r.mode == VaryMode::Hardness;
    return q;
}

// Do the bounds or the balance rule leave out lineups of a squad?
bool thinned(const SearchSpace& s) {
    // Looks for a bound tighter than 0..99. countCandidates takes the squad's own count as it is
    // when there is none and no balance rule.
    for (int r = 0; r < 5; ++r)
        if (s.low[r] > 0 || s.high[r] < kMaxFigure) return true;
    return s.balanced;
}

}  // namespace

RowPoint rowPointOf(const Lineup& l) {
    return {l.rowValues[1], l.rowValues[2], l.rowValues[3], l.rowValues[4], l.rowValues[5]};
}

// Callers that know only V, M and S pass 0 for T and A, so the answer must not come to depend on
// those two.
bool isBalanced(const RowPoint& p) {
    RowSet set;
    for (int r = 1; r <= 5; ++r) set[r] = static_cast<int16>(p[r - 1]);
    return !isUnbalanced(set);
}

SearchSpace makeSearchSpace(const Lineup& base, const SpaceRequest& request) {
    SearchSpace s;
    s.base = base;
    s.mode = request.mode;
    s.balanced = request.balanced;
    // A negative request stands for the base's own total.
    s.total = request.total >= 0 ? request.total : base.rowValues.total;
    for (int r = 0; r < 5; ++r) {
        // Outside Players mode a row cannot fall below its hardness and extra points: a requested
        // low of 0 becomes 15 where these make 15.
        const int floor = request.mode == VaryMode::Players ? 0 : rowFloor(base, r + 1);
        s.low[r] = std::max(request.low[r], floor);
        s.high[r] = std::min(request.high[r], kMaxFigure);
    }
    if (request.mode == VaryMode::Vms)
        for (int r = 0; r < 2; ++r) {
            // Pinned rows, unless the bounds exclude them: then nothing fits.
            const int v = base.rowValues[r + 1];
            // Both ends close on the base's value. If the base has 10 and the request asks for at
            // least 12, low is 12 and high is 10, and tightenBox finds the box empty.
            s.low[r] = std::max(s.low[r], v);
            s.high[r] = std::min(s.high[r], v);
        }
    if (request.mode == VaryMode::Players || request.mode == VaryMode::Hardness) {
        if (request.squadGiven) {
            s.pool = request.squad;
        } else {
            // Without a given squad the pool is the base's own sweeper and outfield players; the
            // goalkeeper is not part of it.
            if (base.sweeper >= 0) s.pool.push_back(base.sweeper);
            for (int r = kRowV; r <= kRowS; ++r)
                for (int slot = 1; slot <= kSlotsPerRow && base.player(r, slot) >= 0; ++slot)
                    s.pool.push_back(base.player(r, slot));
        }
        for (int v : request.bench)
            if (v >= 0 && v <= kMaxFigure) s.pool.push_back(v);
        // Must come before squadOf, which copies the pool. Equal players stay as separate entries.
        std::sort(s.pool.begin(), s.pool.end(), std::greater<int>());
        s.squad = squadOf(base, request, s.pool);
    }
    return s;
}

bool feasibleRowPoint(const SearchSpace& space, const RowPoint& p) {
    int sum = 0;
    for (int r = 0; r < 5; ++r) {
        if (p[r] < space.low[r] || p[r] > space.high[r]) return false;
        sum += p[r];
    }
    // In Players mode the sum may differ from the space's total; in the other modes it must match
    // exactly.
    if (space.mode != VaryMode::Players && sum != space.total) return false;
    return !space.balanced || isBalanced(p);
}

Lineup lineupAtRowPoint(const Lineup& base, const RowPoint& p) {
    Lineup l = base;
    int sum = 0;
    for (int r = 1; r <= 5; ++r) {
        l.rowValues[r] = static_cast<int16>(p[r - 1]);
        sum += p[r - 1];
    }
    // The total is set from the point before the players are distributed, so that it agrees with
    // the five rows.
    l.rowValues.total = static_cast<int16>(sum);
    distributeRowValues(l);
    return l;
}

Lineup candidateAtRowPoint(const SearchSpace& space, const RowPoint& p) {
    Lineup l = lineupAtRowPoint(space.base, p);
    // T and A are pinned in this mode, so the base's goalkeeper and sweeper are put back after the
    // distribution.
    if (space.mode == VaryMode::Vms) {
        l.goalkeeper = space.base.goalkeeper;
        l.sweeper = space.base.sweeper;
    }
    return l;
}

// Narrows each row to the values that some choice of the other rows can complete to the total.
// With total 30, lows of 0 and highs of 10, 10, 10, 4, 4, the first row becomes 2..10, as the
// others reach 28 at most. One pass is enough, because every end left can be reached. When the
// answer is false the box is unchanged.
bool tightenBox(RowBox& box, int total) {
    int lowSum = 0, highSum = 0;
    for (int r = 0; r < 5; ++r) {
        if (box.low[r] > box.high[r]) return false;
        lowSum += box.low[r];
        highSum += box.high[r];
    }
    if (lowSum > total || highSum < total) return false;
    for (int r = 0; r < 5; ++r) {
        // Both ends are worked out before either is stored: the sums still contain the row's old
        // bounds, and subtracting a new one would give a wrong limit.
        const int hi = std::min(box.high[r], total - (lowSum - box.low[r]));
        const int lo = std::max(box.low[r], total - (highSum - box.high[r]));
        box.high[r] = hi;
        box.low[r] = lo;
    }
    return true;
}

RowBox wholeBox(const SearchSpace& space) {
    RowBox b{space.low, space.high};
    // An empty space is marked by highs of -1, below any low, so that later loops and clippings
    // find nothing.
    if (!tightenBox(b, space.total)) b.high = {-1, -1, -1, -1, -1};
    return b;
}

std::int64_t countRowPoints(const SearchSpace& space, const RowBox& box) {
    RowBox b = box;
    if (!clipped(space, b)) return 0;
    std::int64_t n = 0;
    // Only V, M and S are walked; the T and A pairs that complete them are counted by formula. The
    // balance test can therefore run before T and A are known.
    for (int v = b.low[2]; v <= b.high[2]; ++v)
        for (int m = b.low[3]; m <= b.high[3]; ++m)
            for (int s = b.low[4]; s <= b.high[4]; ++s) {
                if (space.balanced && !isBalanced({0, 0, v, m, s})) continue;
                n += pairsOfSum(b, space.total - v - m - s);
            }
    return n;
}

void forEachRowPoint(const SearchSpace& space, const RowBox& box, const std::function<void(const RowPoint&)>& fn) {
    RowBox b = box;
    if (!clipped(space, b)) return;
    // S follows from the other four and the total, so it needs no loop, only a check of its range.
    // Points come in ascending order of T, A, V, M; climbFromSeveralStarts picks its middle by
    // index in this order, using the count of countRowPoints.
    for (int t = b.low[0]; t <= b.high[0]; ++t)
        for (int a = b.low[1]; a <= b.high[1]; ++a)
            for (int v = b.low[2]; v <= b.high[2]; ++v)
                for (int m = b.low[3]; m <= b.high[3]; ++m) {
                    const RowPoint p = {t, a, v, m, space.total - t - a - v - m};
                    if (p[4] >= b.low[4] && p[4] <= b.high[4] && (!space.balanced || isBalanced(p))) fn(p);
                }
}

namespace {

// Every candidate of players and hardness mode, in no particular order.
void forEachPlayerCandidate(const SearchSpace& space, const std::function<void(const Lineup&)>& fn) {
    forEachSquadLineup(space.squad, [&](const Lineup& l) {
        if (withinSpace(space, l)) fn(l);
    });
}

}  // namespace

void forEachCandidate(const SearchSpace& space, const std::function<void(const Lineup&)>& fn) {
    if (space.mode == VaryMode::Players || space.mode == VaryMode::Hardness)
        forEachPlayerCandidate(space, fn);
    else
        forEachRowPoint(space, wholeBox(space), [&](const RowPoint& p) { fn(candidateAtRowPoint(space, p)); });
}

std::vector<Lineup> spreadPlayerLineups(const SearchSpace& space) {
    const Squad& q = space.squad;
    std::vector<Structure> largest;
    for (const Structure& s : squadStructures(q))
        if (isLargest(q, s) && structureFits(q, s, q.hardness.front())) largest.push_back(s);
    std::vector<Lineup> out;
    // Needed before the indices below: with an empty list size() - 1 would wrap around.
    if (largest.empty()) return out;
    // The first, middle and last of the largest structures: of 7 these are 0, 3 and 6. With fewer
    // than three some coincide, and the same lineup is returned more than once.
    for (std::size_t i : {std::size_t{0}, largest.size() / 2, largest.size() - 1}) {
        SquadNode n;
        n.counts = largest[i];
        // Follows the first part of each split down to a complete node. Where a split yields
        // nothing the node stays incomplete, and the check below leaves it out.
        while (!isComplete(n)) {
            const std::vector<SquadNode> parts = splitNode(q, n);
            if (parts.empty()) break;
            n = parts.front();
        }
        const Lineup l = boundLineup(q, n);
        if (isComplete(n) && withinSpace(space, l)) out.push_back(l);
    }
    return out;
}

std::vector<Lineup> playerCandidates(const SearchSpace& space) {
    std::vector<Lineup> out;
    forEachPlayerCandidate(space, [&](const Lineup& l) { out.push_back(l); });
    // The listing has no set order; sorting by key gives the result one.
    std::sort(out.begin(), out.end(),
              [](const Lineup& x, const Lineup& y) { return candidateKey(x) < candidateKey(y); });
    return out;
}

// Neighbours differ by one player moved to another place, the bench included, or by two players of
// different places swapped. Collecting them in a map by key removes duplicates and returns them in
// key order.
std::vector<Lineup> playerNeighbours(const SearchSpace& space, const Lineup& l) {
    const Places here = placesOf(space, l);
    const bool optional = sweeperOptional(space);
    std::map<CandidateKey, Lineup> found;
    auto tryPlaces = [&](const Places& p) {
        Lineup n;
        if (lineupOfPlaces(space, p, optional, n)) found.emplace(candidateKey(n), n);
    };
    for (std::size_t x = 0; x < 5; ++x)
        for (std::size_t i = 0; i < here[x].size(); ++i) {
            // Moving the second of two equal players gives the same lineup as moving the first.
            if (i > 0 && here[x][i] == here[x][i - 1]) continue;
            for (std::size_t y = 0; y < 5; ++y) {
                if (y == x) continue;
                Places moved = here;
                moved[y].push_back(moved[x][i]);
                // Index i still points at the player, since the push went to a different place.
                moved[x].erase(moved[x].begin() + static_cast<std::ptrdiff_t>(i));
                tryPlaces(moved);
                for (std::size_t j = 0; j < here[y].size(); ++j) {
                    // Swapping equal players would change nothing.
                    if (here[y][j] == here[x][i]) continue;
                    Places swapped = here;
                    std::swap(swapped[x][i], swapped[y][j]);
                    tryPlaces(swapped);
                }
            }
        }
    found.erase(candidateKey(l));
    std::vector<Lineup> out;
    for (auto& [key, n] : found) out.push_back(n);
    return out;
}

// Rebuilds the lineup as the search forms it, with rows sorted and the squad's first keeper and
// hardness, so `out` can differ from l. It may be written even when the answer is false; use it
// only on true.
bool asPlayerCandidate(const SearchSpace& space, const Lineup& l, Lineup& out) {
    bool foreign = false;
    const Places p = placesOf(space, l, &foreign);
    return !foreign && lineupOfPlaces(space, p, sweeperOptional(space), out);
}

// Layout: 0..4 row values, 5 the sweeper, 6..23 the three outfield rows of six slots, 24 the
// goalkeeper, 25..29 hardness. Slot index 2 of row M lands at 6 + 6 + 2 = 14. The order of the
// fields decides how keys sort, and so how ties are broken.
CandidateKey candidateKey(const Lineup& l) {
    CandidateKey k{};
    for (int r = 0; r < 5; ++r) k[r] = l.rowValues[r + 1];
    k[5] = l.sweeper;
    for (int r = 0; r < 3; ++r)
        for (int slot = 0; slot < kSlotsPerRow; ++slot) k[6 + 6 * r + slot] = l.fieldPlayers[r][slot];
    k[24] = l.goalkeeper;
    for (int r = 0; r < 5; ++r) k[25 + r] = l.hardness[r + 1];
    return k;
}

std::int64_t countCandidates(const SearchSpace& space, bool* exact) {
    if (exact) *exact = true;
    if (space.mode == VaryMode::Players || space.mode == VaryMode::Hardness) {
        // Counted by structure; enumerated only where bounds thin out a
        // squad that is small enough to list quickly.
        constexpr std::int64_t kListed = 200000;
        const std::int64_t most = countSquadLineups(space.squad);
        if (!thinned(space)) return most;
        // Up to 200000 lineups are listed and counted exactly; above that the squad's count is
        // returned as an upper limit, with *exact false.
        if (most > kListed) {
            if (exact) *exact = false;
            return most;
        }
        std::int64_t n = 0;
        forEachPlayerCandidate(space, [&](const Lineup&) { ++n; });
        return n;
    }
    return countRowPoints(space, wholeBox(space));
}

// A row's claim is its value above the floor. Three times the largest claim wins a player and
// drops by 10, equal claims going to the earlier row. Claims 25, 12, 8 give V two more and M one:
// 4, 3, 2. The counts add up to 9 and must follow the rule of distributeRowValues.
RowCounts rowCountsAt(const SearchSpace& space, const RowPoint& p) {
    // distributeRowValues: two players a row, three more by the claims.
    int claim[3];
    RowCounts n{2, 2, 2};
    for (int r = 0; r < 3; ++r) claim[r] = p[static_cast<std::size_t>(r + 2)] - rowFloor(space.base, r + 3);
    for (int k = 0; k < 3; ++k) {
        int best = 0;
        for (int r = 1; r < 3; ++r)
            if (claim[r] > claim[best]) best = r;
        ++n[static_cast<std::size_t>(best)];
        claim[best] -= 10;
    }
    return n;
}

std::vector<RowCounts> rowCountsIn(const SearchSpace& space, const RowBox& box) {
    RowBox b = box;
    std::vector<RowCounts> out;
    if (!clipped(space, b)) return out;
    // A row starts at 2 and can gain 3, so an index reaches 5 at most.
    bool seen[6][6][6] = {};
    for (int v = b.low[2]; v <= b.high[2]; ++v)
        for (int m = b.low[3]; m <= b.high[3]; ++m)
            for (int s = b.low[4]; s <= b.high[4]; ++s) {
                if (space.balanced && !isBalanced({0, 0, v, m, s})) continue;
                // Leaves out rows V, M, S that no T and A within the box can complete to the
                // total.
                if (pairsOfSum(b, space.total - v - m - s) == 0) continue;
                const RowCounts c = rowCountsAt(space, {0, 0, v, m, s});
                bool& mark = seen[c[0]][c[1]][c[2]];
                if (!mark) out.push_back(c);
                mark = true;
            }
    std::sort(out.begin(), out.end());
    return out;
}

// Replaces the players chosen by the usual distribution with a given number per row; the row
// values stay those of p.
Lineup lineupWithCounts(const SearchSpace& space, const RowPoint& p, const RowCounts& counts) {
    Lineup l = candidateAtRowPoint(space, p);
    for (int r = 0; r < 3; ++r) {
        int rest = std::max(0, p[static_cast<std::size_t>(r + 2)] - rowFloor(space.base, r + 3));
        const int n = counts[static_cast<std::size_t>(r)];
        for (int slot = 0; slot < kSlotsPerRow; ++slot) {
            int v = -1;
            if (slot < n) {
                // Rounds up the share of the slots still to fill: 17 over three players gives 6,
                // 6, 5. The points are used up exactly and the players come out in descending
                // order.
                v = (rest + (n - slot) - 1) / (n - slot);
                rest -= v;
            }
            l.fieldPlayers[r][slot] = static_cast<int16>(v);
        }
    }
    return l;
}

bool withinSpace(const SearchSpace& space, const Lineup& l) {
    auto figure = [](int v) { return v >= 0 && v <= kMaxFigure; };
    // -1 is a valid sweeper and means that there is none; the goalkeeper must be present.
    if (!figure(l.goalkeeper) || l.sweeper < -1 || l.sweeper > kMaxFigure) return false;
    // Starts at 1 for the goalkeeper, whom kMaxPlayers includes.
    int players = 1 + (l.sweeper >= 0 ? 1 : 0);
    for (int r = kRowV; r <= kRowS; ++r) {
        // Players must fill a row from its first slot without gaps: 12, -1, 7 is rejected at the
        // 7. Other loops here stop at the first empty slot and would miss a player behind it.
        bool ended = false;
        for (int slot = 1; slot <= kSlotsPerRow; ++slot) {
            const int v = l.player(r, slot);
            if (v < 0) {
                ended = true;
                continue;
            }
            if (ended || !figure(v)) return false;
            ++players;
        }
    }
    if (players > kMaxPlayers) return false;
    for (int r = 1; r <= 5; ++r)
        if (!figure(l.rowValues[r]) || !figure(l.hardness[r]) || !figure(l.extraPoints[r])) return false;
    return feasibleRowPoint(space, rowPointOf(l));
}

}  // namespace kb
