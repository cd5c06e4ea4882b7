// Lineup arithmetic: row values from players and back, the draw table of
// bookings and red cards, chance counts and the balance check.
//
// Row figures are 16-bit; sums are formed in int and stored back as int16.
#include "sim/match_internal.h"
#include "sim/sim.h"

namespace kb {

namespace {

int16 narrow(int v) { return static_cast<int16>(v); }

// Sum of the field players of row r (3..5) up to the first empty place.
int fieldRowSum(const Lineup& l, int r) {
    int sum = 0;
    for (int slot = 1; slot <= kSlotsPerRow; ++slot) {
        const int16 v = l.player(r, slot);
        if (v < 0) break;
        sum += v;
    }
    return sum;
}

// Fills the draw table from entry 1 upward, never beyond its end.
struct TableFiller {
    Lineup& lineup;
    int used = 0;
    bool full = false;

    // One player, doubled or not. Once a player does not fit, the table is
    // closed: the players after him are left out as well.
    void add(int row, int16 value, bool doubled) {
        if (full) return;
        const int need = doubled ? 2 : 1;
        if (used + need > kDrawTableSize) {
            full = true;
            return;
        }
        DrawEntry& e = lineup.drawTable[used];
        e.row = narrow(row);
        e.value = value;
        used += need;  // the second half of a doubled player stays empty
    }
};

}  // namespace

void recomputeRowValues(Lineup& l) {
    RowSet& rv = l.rowValues;
    rv[kRowT] = narrow(l.hardness[kRowT] + l.extraPoints[kRowT] + (l.goalkeeper > 0 ? l.goalkeeper : 0));

    rv[kRowA] = narrow(l.hardness[kRowA] + l.extraPoints[kRowA] + (l.sweeper > 0 ? l.sweeper : 0));
    if (l.sweeper < 0 && rv[kRowA] > 0) {
        // No sweeper: his row's figures go.
        l.hardness.total = narrow(l.hardness.total - l.hardness[kRowA]);
        l.hardness[kRowA] = 0;
        l.extraPoints.total = narrow(l.extraPoints.total - l.extraPoints[kRowA]);
        l.extraPoints[kRowA] = 0;
        rv[kRowA] = 0;
    }

    for (int r = kRowV; r <= kRowS; ++r)
        rv[r] = narrow(l.hardness[r] + l.extraPoints[r] + fieldRowSum(l, r));

    int total = 0;
    for (int r = 1; r <= 5; ++r) total += rv[r];
    rv.total = narrow(total);
}

void distributeRowValues(Lineup& l) {
    int rest[6] = {};
    for (int r = 1; r <= 5; ++r) {
        rest[r] = narrow(l.rowValues[r] - l.hardness[r] - l.extraPoints[r]);
        if (rest[r] < 0) {
            l.rowValues.total = narrow(l.rowValues.total - l.rowValues[r]);
            l.hardness.total = narrow(l.hardness.total - l.hardness[r]);
            l.extraPoints.total = narrow(l.extraPoints.total - l.extraPoints[r]);
            l.rowValues[r] = 0;
            l.hardness[r] = 0;
            l.extraPoints[r] = 0;
            rest[r] = 0;
        }
    }
    l.goalkeeper = narrow(rest[kRowT]);
    l.sweeper = narrow(rest[kRowA]);

    for (auto& row : l.fieldPlayers)
        for (int16& p : row) p = -1;

    // Two players per outfield row, then three more by the largest claim;
    // the row that got the last one has its claim lowered by 10 first.
    int players[6] = {0, 0, 0, 2, 2, 2};
    int claim[6] = {0, 0, 0, rest[3], rest[4], rest[5]};
    int last = 0;
    for (int extra = 0; extra < 3; ++extra) {
        if (last != 0) claim[last] -= 10;
        int best = kRowV;
        for (int r = kRowM; r <= kRowS; ++r)
            if (claim[r] > claim[best]) best = r;
        ++players[best];
        last = best;
    }

    for (int r = kRowV; r <= kRowS; ++r) {
        int remaining = rest[r];
        const int n = players[r];
        for (int k = 1; k <= n; ++k) {
            const int left = n - k + 1;
            const int part = remaining / left + (remaining % left != 0 ? 1 : 0);
            l.player(r, k) = narrow(part);
            remaining -= part;
        }
    }
}

void buildDrawTable(Lineup& l, bool obfRule) {
    for (DrawEntry& e : l.drawTable) e = DrawEntry{};
    TableFiller fill{l};
    if (obfRule) {
        if (l.hardness[kRowT] > 0) fill.add(kRowT, l.goalkeeper, true);
        if (l.sweeper >= 0) fill.add(kRowA, l.sweeper, l.hardness[kRowA] > 0);
        for (int r = kRowV; r <= kRowS; ++r) {
            const bool doubled = l.hardness[r] > 0;
            for (int slot = 1; slot <= kSlotsPerRow; ++slot) {
                const int16 v = l.player(r, slot);
                if (v < 0) break;
                fill.add(r, v, doubled);
            }
        }
    } else {
        if (l.hardness[kRowT] > 0 && l.goalkeeper > 0) fill.add(kRowT, l.goalkeeper, false);
        if (l.sweeper > 0) fill.add(kRowA, l.sweeper, false);
        for (int r = kRowV; r <= kRowS; ++r) {
            for (int slot = 1; slot <= kSlotsPerRow; ++slot) {
                const int16 v = l.player(r, slot);
                if (v < 0) break;
                if (v > 0) fill.add(r, v, false);
            }
        }
    }
    l.drawCount = narrow(fill.used);
}

int16 chanceCount(const RowSet& attacker, const RowSet& defender, bool extraTime) {
    return sim_detail::chanceCount(attacker, defender, extraTime);
}

bool isUnbalanced(const RowSet& r) {
    const int v = r[kRowV], m = r[kRowM], s = r[kRowS];
    return 3 * m < v || 3 * s < v || 3 * s < m || 3 * v < m || 3 * v < s || 3 * m < s;
}

}  // namespace kb
