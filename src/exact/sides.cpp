// A side as a mixture of components: the parts both rules share.
#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "exact/sides_internal.h"
#include "sim/rules.h"

namespace kb::exact_detail {

// Turns a lineup into weighted components, each holding a distribution per row plus the fixed row
// values for extra time. The rules choose the builder in makeSide, which then adds the penalty
// tries and numbers the goalkeeper distributions. Sendings-off enter a component as losses
// subtracted from its rows, and merging shrinks the list while the total weight stays the same.
std::vector<PlayerClass> playerClasses(const Lineup& l, bool obf) {
    const int size = tableSize(l);
    int weight[kDrawTableSize] = {};
    // Under obf a slot counts for the entry bookedEntry names, so an entry may collect several
    // slots or none.
    for (int k = 0; k < size; ++k) weight[obf ? bookedEntry(l, k) : k] += 1;
    std::vector<PlayerClass> classes;
    for (int k = 0; k < size; ++k) {
        if (weight[k] == 0) continue;
        const DrawEntry& e = l.drawTable[k];
        const bool real = e.row >= 1 && e.row <= 5;
        const int row = real ? e.row : 0, value = real ? e.value : 0;
        bool found = false;
        // Size counts entries, not slots: three like entries of weight 2 give one class of size 3
        // covering six slots.
        for (PlayerClass& c : classes)
            if (c.row == row && c.value == value && c.weight == weight[k]) {
                ++c.size;
                found = true;
                break;
            }
        if (!found) classes.push_back(PlayerClass{row, value, weight[k], 1});
    }
    return classes;
}

Component makeComponent(const Lineup& l, const std::vector<SentOff>& off, double weight, bool extraTime) {
    Component c;
    c.weight = weight;
    c.extra = l.rowValues;
    Dist loss[6];
    // A certain loss of 0 leaves a row without sendings-off at its lineup value.
    for (int r = 1; r <= 5; ++r) loss[r] = pointDist(0);
    for (const SentOff& s : off) {
        if (s.row < 1 || s.row > 5 || s.count == 0) continue;
        const Dist one = lossDist(s.row, s.value);
        for (int t = 0; t < s.count; ++t) loss[s.row] = combine(loss[s.row], one, +1);
        // Extra time is played wholly without these players, so their full value goes: 40 with two
        // sent off at 7 leaves 26.
        if (extraTime) c.extra[s.row] = static_cast<int16>(c.extra[s.row] - s.count * s.value);
    }
    for (int r = 1; r <= 5; ++r) {
        c.row[r] = combine(pointDist(l.rowValues[r]), loss[r], -1);
        trim(c.row[r]);
    }
    return c;
}

namespace {

// A byte key of a component's rows (leaving out row `skip`) and extra set.
std::string componentKey(const Component& c, int skip) {
    std::string key;
    for (int r = 1; r <= 5; ++r) {
        if (r == skip) continue;
        const Dist& d = c.row[r];
        // The length goes before the probabilities so that bytes of neighbouring rows cannot be
        // mistaken for each other.
        const int head[2] = {d.lo, static_cast<int>(d.p.size())};
        key.append(reinterpret_cast<const char*>(head), sizeof head);
        key.append(reinterpret_cast<const char*>(d.p.data()), d.p.size() * sizeof(double));
    }
    // Never skipped: components with different extra-time values must stay apart.
    key.append(reinterpret_cast<const char*>(c.extra.row), sizeof c.extra.row);
    return key;
}

// Merges components that agree in everything but row `skip` (0: in
// everything) into one with that row mixed.
std::vector<Component> mergePass(std::vector<Component> in, int skip) {
    std::vector<Component> out;
    std::unordered_map<std::string, std::size_t> seen;
    for (Component& c : in) {
        auto [it, fresh] = seen.emplace(componentKey(c, skip), out.size());
        if (fresh) {
            out.push_back(std::move(c));
            continue;
        }
        Component& m = out[it->second];
        if (skip != 0) {
            const double total = m.weight + c.weight;
            // Weights 0.3 and 0.1 mix the row at 0.75 and 0.25; this needs m.weight before c is
            // added to it.
            m.row[skip] = blend(m.row[skip], m.weight / total, c.row[skip], c.weight / total);
            trim(m.row[skip]);
        }
        m.weight += c.weight;
    }
    return out;
}

}  // namespace

std::vector<Component> mergeComponents(std::vector<Component> comps) {
    comps = mergePass(std::move(comps), 0);
    for (;;) {
        const std::size_t before = comps.size();
        // Blending one row can make components agree in the others, so rounds repeat until one
        // removes nothing.
        for (int r : {kRowS, kRowM, kRowV, kRowT, kRowA}) comps = mergePass(std::move(comps), r);
        if (comps.size() == before) break;
    }
    return comps;
}

namespace {

// Numbers the components' goalkeeper distributions: equal numbers for
// equal distributions.
std::vector<int> keeperIds(const std::vector<Component>& components) {
    std::vector<int> ids;
    std::map<std::string, int> seen;
    for (const Component& c : components) {
        const Dist& d = c.row[kRowT];
        std::string key(reinterpret_cast<const char*>(&d.lo), sizeof d.lo);
        key.append(reinterpret_cast<const char*>(d.p.data()), d.p.size() * sizeof(double));
        ids.push_back(seen.emplace(key, static_cast<int>(seen.size())).first->second);
    }
    return ids;
}

}  // namespace

Side makeSide(const Lineup& l, const Rules& rules, const DisciplineMatrix& matrix, double limit, WorkMeter& meter) {
    Side side = rules.obf ? obfSide(l, rules, matrix, limit, meter) : un3Side(l, rules, limit);
    side.tries = std::max<int>(l.hardness.total, 0);
    // Runs on the finished list, since ids are matched to components by index; the score
    // computation shares one defence between equal ids.
    side.keeperIds = keeperIds(side.components);
    return side;
}

}  // namespace kb::exact_detail
