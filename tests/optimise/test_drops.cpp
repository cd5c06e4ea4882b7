// A measurement, not a check (disabled; run it by hand with
//   ./build/tests_report --gtest_also_run_disabled_tests --gtest_filter='*LargestDrop*'
// ): how far the expected points fall when one row value of lineups a..e
// rises by 1 and the editor forms the players anew, against x, y and z.
// The search's margin must cover the largest such drop. Steps that keep
// the players' structure (the number of players per row) are counted apart:
// the bounds of the search assume that those never fall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <thread>

#include "optimise/optimise_support.h"

namespace kb {
namespace {

struct DropTally {
    long steps = 0;          // per opponent and in the average
    long fell = 0;           // steps whose expected points fell
    long fellKept = 0;       // of them, steps that kept the structure
    double largest = 0;      // per opponent
    double largestMean = 0;  // the average over the opponents
    double largestKept = 0;
    double largestMin = 0;     // the worst opponent's expected points
    double largestWin = 0;     // the average win probability
    double largestCorner = 0;  // a point against a corner up to 8 higher in each row (average points)
};

bool sameStructure(const Lineup& a, const Lineup& b) {
    for (int r = kRowV; r <= kRowS; ++r)
        for (int slot = 1; slot <= kSlotsPerRow; ++slot)
            if ((a.player(r, slot) < 0) != (b.player(r, slot) < 0)) return false;
    return true;
}

// A random feasible neighbourhood point of the lineup's row values.
RowPoint randomPoint(const Lineup& base, std::mt19937& gen) {
    RowPoint p = rowPointOf(base);
    for (int k = 0; k < 4; ++k) {
        const int i = static_cast<int>(gen() % 5), j = static_cast<int>(gen() % 5);
        const int step = 1 + static_cast<int>(gen() % 10);
        RowPoint q = p;
        q[i] -= step;
        q[j] += step;
        if (i != j && q[i] >= base.hardness[i + 1] + base.extraPoints[i + 1] && q[j] <= 98) p = q;
    }
    return p;
}

void measure(const Lineup& base, const Opposition& o, int points, unsigned seed, DropTally& t) {
    std::mt19937 gen(seed);
    const PointsRule rule;
    for (int n = 0; n < points; ++n) {
        const RowPoint p = randomPoint(base, gen);
        const Lineup here = lineupAtRowPoint(base, p);
        const std::vector<Outcome> at = evaluateOutcomes(here, o);
        for (int r = 0; r < 5; ++r) {
            RowPoint q = p;
            q[r] += 1;
            const Lineup up = lineupAtRowPoint(base, q);
            const std::vector<Outcome> next = evaluateOutcomes(up, o);
            const bool kept = sameStructure(here, up);
            double mean = 0;
            for (std::size_t k = 0; k < at.size(); ++k) {
                const double drop = expectedPoints(at[k], rule) - expectedPoints(next[k], rule);
                mean += drop / static_cast<double>(at.size());
                ++t.steps;
                if (drop > 1e-12) {
                    ++t.fell;
                    if (kept) ++t.fellKept, t.largestKept = std::max(t.largestKept, drop);
                }
                t.largest = std::max(t.largest, drop);
            }
            t.largestMean = std::max(t.largestMean, mean);
            t.largestMin = std::max(t.largestMin, objectiveValue(ObjectiveKind::MinPoints, at, rule) -
                                                      objectiveValue(ObjectiveKind::MinPoints, next, rule));
            t.largestWin = std::max(t.largestWin, objectiveValue(ObjectiveKind::Win, at, rule) -
                                                      objectiveValue(ObjectiveKind::Win, next, rule));
        }
        RowPoint corner = p;
        for (int& v : corner) v = std::min(99, v + static_cast<int>(gen() % 9));
        const std::vector<Outcome> high = evaluateOutcomes(lineupAtRowPoint(base, corner), o);
        t.largestCorner = std::max(t.largestCorner, objectiveValue(ObjectiveKind::Points, at, rule) -
                                                        objectiveValue(ObjectiveKind::Points, high, rule));
    }
}

TEST(OptimiseMeasure, DISABLED_LargestDropOfARowStep) {
    struct Config {
        const char* name;
        bool obf, extraTime;
        int points;  // per lineup
    };
    // UN3 with extra time is left out: today's exact computation takes about
    // a minute per candidate there.
    const Config configs[] = {{"OBF", true, false, 1500}, {"OBF, extra time", true, true, 1500}, {"UN3", false, false, 300}};
    for (const Config& c : configs) {
        const SimParameters p = test::rules(c.obf, c.extraTime);
        const Opposition o = makeOpposition({test::usual(6), test::usual(7), test::usual(8)}, p, test::defaultMatrix(), false);
        DropTally tallies[5];
        std::vector<std::thread> threads;
        for (int k = 1; k <= 5; ++k)
            threads.emplace_back([&, k] { measure(test::usual(k), o, c.points, 1000u + static_cast<unsigned>(k), tallies[k - 1]); });
        for (std::thread& th : threads) th.join();
        DropTally all;
        for (const DropTally& t : tallies) {
            all.steps += t.steps, all.fell += t.fell, all.fellKept += t.fellKept;
            all.largest = std::max(all.largest, t.largest);
            all.largestMean = std::max(all.largestMean, t.largestMean);
            all.largestKept = std::max(all.largestKept, t.largestKept);
            all.largestMin = std::max(all.largestMin, t.largestMin);
            all.largestWin = std::max(all.largestWin, t.largestWin);
            all.largestCorner = std::max(all.largestCorner, t.largestCorner);
        }
        std::printf("%s: %ld steps (lineup and opponent), %ld fell (%ld with the structure kept); largest drop %.3g "
                    "points against one opponent, %.3g in the average of three (kept structure: %.3g)\n",
                    c.name, all.steps, all.fell, all.fellKept, all.largest, all.largestMean, all.largestKept);
        std::printf("  largest drop of minpoints %.3g, of the average win probability %.3g; of a point below its "
                    "corner (average points) %.3g\n",
                    all.largestMin, all.largestWin, all.largestCorner);
    }
}

}  // namespace
}  // namespace kb
