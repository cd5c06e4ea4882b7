// UN3: every entry is tested on its own, so the rows are independent of each
// other. Each row becomes a few options (one per total value sent off while
// extra time needs it, else one), and the components are their products.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "exact/sides_internal.h"
#include "sim/rules.h"

namespace kb::exact_detail {

namespace {

// One way a row can come out of the red cards.
struct Option {
    double weight = 0;
    Dist row;
    int sentValue = 0;
};

// The walk over how many players of each class of one row are sent off.
struct RowWalk {
    const Lineup& lineup;
    int row;
    double p;  // one player's red-card chance
    bool extraTime;
    std::vector<PlayerClass> inRow;
    std::vector<int> counts;
    std::map<int, Option> bySum;  // sent-off value (0 for all while extra time is off)

    void leaf() {
        double w = 1;
        int sum = 0;
        Dist loss = pointDist(0);
        for (std::size_t t = 0; t < inRow.size(); ++t) {
            const PlayerClass& c = inRow[t];
            w *= choose(c.size, counts[t]) * std::pow(p, counts[t]) * std::pow(1 - p, c.size - counts[t]);
            sum += counts[t] * c.value;
            if (counts[t] > 0) {
                const Dist one = lossDist(row, c.value);
                for (int n = 0; n < counts[t]; ++n) loss = combine(loss, one, +1);
            }
        }
        if (w <= 0) return;
        Dist value = combine(pointDist(lineup.rowValues[row]), loss, -1);
        Option& o = bySum[extraTime ? sum : 0];
        if (o.weight == 0) {
            o.row = value;
            for (double& x : o.row.p) x *= w;
        } else {
            o.row = blend(o.row, 1.0, value, w);
        }
        o.weight += w;
        o.sentValue = extraTime ? sum : 0;
    }

    void walk(std::size_t k) {
        if (k == inRow.size()) {
            leaf();
            return;
        }
        for (int c = 0; c <= inRow[k].size; ++c) {
            counts[k] = c;
            walk(k + 1);
        }
        counts[k] = 0;
    }
};

std::vector<Option> rowOptions(const Lineup& l, const std::vector<PlayerClass>& classes, int r, double p,
                               bool extraTime) {
    RowWalk w{l, r, p, extraTime, {}, {}, {}};
    for (const PlayerClass& c : classes)
        if (c.row == r && p > 0) w.inRow.push_back(c);
    w.counts.assign(w.inRow.size(), 0);
    w.walk(0);
    std::vector<Option> options;
    for (auto& [sum, o] : w.bySum) {
        for (double& x : o.row.p) x /= o.weight;
        trim(o.row);
        options.push_back(std::move(o));
    }
    return options;
}

// One component for every choice of an option in each row.
std::vector<Component> productComponents(const Lineup& l, const std::vector<Option> (&options)[6]) {
    std::vector<Component> out;
    std::size_t pick[6] = {};
    for (;;) {
        Component c;
        c.weight = 1;
        c.extra = l.rowValues;
        for (int r = 1; r <= 5; ++r) {
            const Option& o = options[r][pick[r]];
            c.weight *= o.weight;
            c.row[r] = o.row;
            c.extra[r] = static_cast<int16>(c.extra[r] - o.sentValue);
        }
        out.push_back(std::move(c));
        int r = 5;
        while (r >= 1 && ++pick[r] == options[r].size()) pick[r--] = 0;
        if (r < 1) break;
    }
    return out;
}

}  // namespace

Side un3Side(const Lineup& l, const Rules& rules, double limit) {
    Side side;
    const std::vector<PlayerClass> classes = playerClasses(l, false);
    const std::int32_t threshold = redCardThreshold(rules.redCardRate, l.hardness.total);
    const double p = l.hardness.total == 0 ? 0.0 : std::clamp<std::int32_t>(threshold, 0, 10000) / 10000.0;
    std::vector<Option> options[6];
    for (int r = 1; r <= 5; ++r) options[r] = rowOptions(l, classes, r, p, rules.extraTime);
    side.multisets = 1;
    for (int r = 1; r <= 5; ++r) side.multisets *= static_cast<double>(options[r].size());
    if (side.multisets > limit) return side;
    side.components = productComponents(l, options);
    side.built = true;
    return side;
}

}  // namespace kb::exact_detail
