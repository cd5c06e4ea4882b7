// The engine's fast draws against the reference reduction on values that
// reach the rare parts of Lemire's method: the recheck (x * n mod 2^32 < n)
// and the rejection itself (below 2^32 mod n), which the program's generator
// reaches about once in ten million draws. The generators here produce such
// values all the time, so a broken slow path shows at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sim/golden_lineups.h"
#include "sim/match_internal.h"
#include "sim/sim.h"

namespace kb {
namespace {

using sim_detail::Bound;
using sim_detail::FastSource;
using sim_detail::makeBound;
using sim_detail::PlainSource;

// The smallest value x with x * n >= j * 2^32: x * n mod 2^32 is then
// below n, the start of the j-th band of the draw result j + 1.
std::uint32_t bandStart(std::uint32_t n, std::uint32_t j) {
    return static_cast<std::uint32_t>(((static_cast<std::uint64_t>(j) << 32) + n - 1) / n);
}

// The engine's generator gives the values and states of nextRandom32.
TEST(FastDraws, LanedGeneratorFollowsTheGenerator) {
    for (const std::uint64_t seed : {0ull, 1ull, 0x4B656C62726F7361ull, ~0ull}) {
        std::uint64_t state = random_detail::stateFromSeed(seed).state;
        auto lanes = sim_detail::Pcg32Lanes::from(state);
        for (int k = 0; k < 1000; ++k) {
            ASSERT_EQ(lanes.next(), nextRandom32(state)) << "seed " << seed << ", value " << k;
            ASSERT_EQ(lanes.now, state) << "seed " << seed << ", value " << k;
        }
    }
}

// Gives the scripted values, then values of a fixed generator.
struct ScriptGen {
    const std::vector<std::uint32_t>* script;
    std::size_t next_ = 0;
    std::uint64_t tail = 12345;
    std::uint32_t next() {
        if (next_ < script->size()) return (*script)[next_++];
        ++next_;
        return nextRandom32(tail);
    }
};

// Every range the match uses and a few awkward ones.
const std::uint32_t kRanges[] = {2, 3, 7, 10, 11, 17, 22, 40, 90, 100, 270, 840, 9801, 10000, 32767};

TEST(FastDraws, SameValuesAndTestsAsTheReferenceAtEveryBandEdge) {
    long rejections = 0;
    for (const std::uint32_t n : kRanges) {
        const std::uint32_t threshold = (0u - n) % n;
        std::vector<std::uint32_t> starts;
        for (std::uint32_t j = 0; j < n && j < 64; ++j) starts.push_back(bandStart(n, j));
        for (std::uint32_t j = n - 1; j > 64 && j > n - 64; --j) starts.push_back(bandStart(n, j));
        for (const std::uint32_t x0 : starts)
            for (const std::uint32_t x : {x0, x0 + 1, x0 - 1, 0u}) {
                // x, then a value that is rejected again, then a fresh one.
                const std::vector<std::uint32_t> script = {x, 0u, x0 + 2};
                if (x * n < threshold) ++rejections;

                PlainSource<ScriptGen> reference{ScriptGen{&script}};
                const int expected = reference(static_cast<int>(n));
                FastSource<ScriptGen> fast{ScriptGen{&script}};
                ASSERT_EQ(fast(static_cast<int>(n)), expected) << "n " << n << ", x " << x;
                ASSERT_EQ(fast.gen.next_, reference.gen.next_) << "n " << n << ", x " << x;

                for (const int t : {-1, 0, 1, expected - 1, expected, expected + 1, static_cast<int>(n) - 1,
                                    static_cast<int>(n), static_cast<int>(n) + 3}) {
                    const Bound b = makeBound(static_cast<int>(n), t);
                    FastSource<ScriptGen> tested{ScriptGen{&script}};
                    ASSERT_EQ(tested.atMost(b), expected <= t) << "n " << n << ", x " << x << ", t " << t;
                    ASSERT_EQ(tested.gen.next_, reference.gen.next_) << "n " << n << ", x " << x;
                }
            }
    }
    EXPECT_GT(rejections, 1000);  // the script reaches the rejection itself
}

// A generator whose values fall on a band edge of the match's ranges about
// every fourth time (a rejection about every fortieth).
struct EdgeGen {
    std::uint64_t state;
    long edges = 0;
    std::uint32_t next() {
        const std::uint32_t r = nextRandom32(state);
        if ((r & 3u) != 0) return r;
        ++edges;
        const std::uint32_t n = kRanges[(r >> 2) % std::size(kRanges)];
        const std::uint32_t j = (r >> 12) % std::min<std::uint32_t>(n, 4);
        const std::uint32_t x = bandStart(n, (r & 0x800u) ? j : n - 1 - j);
        return x + ((r >> 20) & 1u);
    }
};

struct RunCase {
    const char* name;
    int team1, team2;
    bool obf, extraTime, shootout;
    int penaltyMissPercent;
    int redCardRate;
};

// Whole runs of matches on the edge generator: the engine's run and the run
// with the reference reduction throughout give the same tally and leave the
// generator in the same state.
TEST(FastDraws, RunsOnEdgeValuesAgreeWithTheReference) {
    const RunCase cases[] = {
        {"OBF extra time and shoot-out", 1, 6, true, true, true, 5, 75},
        {"OBF plain, very hard", 8, 7, true, false, false, 0, 75},
        {"UN3 extra time and shoot-out", 4, 7, false, true, true, 10, 400},
        {"UN3 plain", 0, 5, false, false, false, 0, 75},
    };
    for (const RunCase& c : cases) {
        setSimulationDefaults(simParameters, disciplineMatrix);
        simParameters.obfRule = c.obf;
        simParameters.extraTime = c.extraTime;
        simParameters.shootout = c.shootout;
        simParameters.penaltyMissPercent = static_cast<int16>(c.penaltyMissPercent);
        simParameters.redCardRate = static_cast<int16>(c.redCardRate);
        Lineup l1 = test::build(test::kFigures[c.team1]);
        Lineup l2 = test::build(test::kFigures[c.team2]);
        buildDrawTable(l1, c.obf);
        buildDrawTable(l2, c.obf);
        const PairingSetup setup = makePairingSetup(l1, l2, simParameters, disciplineMatrix);

        EdgeGen fastGen{0xC0FFEEull + static_cast<std::uint64_t>(c.team1)};
        EdgeGen referenceGen = fastGen;
        MatchTally fast, reference;
        sim_detail::playMatchesOn(setup, fastGen, fast, 20000);
        sim_detail::playMatchesPlain(setup, referenceGen, reference, 20000);
        EXPECT_EQ(fast, reference) << c.name;
        EXPECT_EQ(fastGen.state, referenceGen.state) << c.name;
        EXPECT_EQ(fastGen.edges, referenceGen.edges) << c.name;
        EXPECT_GT(fastGen.edges, 20000) << c.name;
    }
    setSimulationDefaults(simParameters, disciplineMatrix);
}

}  // namespace
}  // namespace kb
