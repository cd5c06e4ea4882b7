// Prepared sides: one side serves every pairing it plays in, on any
// thread, with the figures of the lineup form; the estimate on prepared
// sides is the lineup form's.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <thread>
#include <vector>

#include "exact/exact.h"
#include "sim/sim.h"
#include "support/lineup_figures.h"

namespace kb {
namespace {

struct Setting {
    const char* name;
    bool obf;
    bool extraTime;
};

constexpr Setting kSettings[] = {
    {"OBF", true, false},
    {"OBF, extra time and shoot-out", true, true},
    {"UN3", false, false},
};

// The lineups carry draw tables built for the same OBF choice as params holds, so the three
// members belong together and should not be mixed between settings.
struct Pairings {
    SimParameters params;
    DisciplineMatrix matrix;
    std::array<Lineup, 8> lineups;
};

// Resets the global parameters and matrix to their defaults first, then copies them. The setting
// is applied to the copies only, so the globals never hold a setting's values.
Pairings usualPairings(const Setting& s) {
    setSimulationDefaults(simParameters, disciplineMatrix);
    Pairings p{simParameters, disciplineMatrix, {}};
    p.params.obfRule = s.obf;
    // Extra time and shoot-out are switched together; no setting has one without the other.
    p.params.extraTime = p.params.shootout = s.extraTime;
    for (int k = 0; k < 8; ++k) {
        p.lineups[k] = support::build(support::kUsualFigures[k]);
        buildDrawTable(p.lineups[k], s.obf);
    }
    return p;
}

// EXPECT_EQ compares with ==, so the figures must match with no tolerance. A failed ASSERT_TRUE
// returns from this helper only, and the calling loop goes on to the next pairing.
void expectIdentical(const ExactRun& a, const ExactRun& b, const std::string& what) {
    ASSERT_TRUE(a.completed() && b.completed()) << what;
    EXPECT_EQ(a.outcome.win, b.outcome.win) << what;
    EXPECT_EQ(a.outcome.draw, b.outcome.draw) << what;
    EXPECT_EQ(a.outcome.loss, b.outcome.loss) << what;
    EXPECT_EQ(a.outcome.goals1, b.outcome.goals1) << what;
    EXPECT_EQ(a.outcome.goals2, b.outcome.goals2) << what;
    EXPECT_EQ(a.level, b.level) << what;
    EXPECT_EQ(a.shootout, b.shootout) << what;
    EXPECT_EQ(a.units, b.units) << what;
}

TEST(ExactPrepared, SidesPreparedOnceServeEveryPairing) {
    for (const Setting& s : kSettings) {
        const Pairings p = usualPairings(s);
        std::vector<ExactSide> sides;
        for (const Lineup& l : p.lineups) sides.push_back(prepareExactSide(l, p.params, p.matrix));
        // Sides 0 to 4 play first and 5 to 7 second, which makes 15 pairings: each first side is
        // reused three times, each second side five times.
        for (int i = 0; i < 5; ++i)
            for (int j = 5; j < 8; ++j) {
                const std::string what = std::string(s.name) + " " + std::to_string(i) + "-" + std::to_string(j);
                expectIdentical(computeExact(sides[i], sides[j], p.params, {}),
                                computeExact(p.lineups[i], p.lineups[j], p.params, p.matrix, {}), what);
                EXPECT_EQ(exactCostEstimate(sides[i], sides[j], p.params),
                          exactCostEstimate(p.lineups[i], p.lineups[j], p.params, p.matrix))
                    << what;
            }
    }
    setSimulationDefaults(simParameters, disciplineMatrix);
}

// Fifteen threads compute the fifteen pairings at once on the same eight
// sides (run under ThreadSanitizer, this shows that the computation shares
// nothing but what it only reads).
TEST(ExactPrepared, SharedSidesOnManyThreadsGiveTheSameFigures) {
    const Pairings p = usualPairings(kSettings[1]);
    std::vector<ExactSide> sides;
    for (const Lineup& l : p.lineups) sides.push_back(prepareExactSide(l, p.params, p.matrix));
    std::array<ExactRun, 15> threaded;
    std::vector<std::thread> threads;
    // k maps to one pairing: k = 7 gives sides 2 and 6. It is captured by value because the loop
    // changes it while threads run; each thread writes only its own element of threaded.
    for (int k = 0; k < 15; ++k)
        threads.emplace_back([&, k] { threaded[k] = computeExact(sides[k / 3], sides[5 + k % 3], p.params, {}); });
    // All joins must come before threaded is read, and before the thread objects are destroyed,
    // since destroying a joinable thread ends the program.
    for (std::thread& t : threads) t.join();
    // The reference figures are computed afterwards on this thread alone, from the same sides.
    for (int k = 0; k < 15; ++k)
        expectIdentical(threaded[k], computeExact(sides[k / 3], sides[5 + k % 3], p.params, {}),
                        "pairing " + std::to_string(k));
    setSimulationDefaults(simParameters, disciplineMatrix);
}

}  // namespace
}  // namespace kb
