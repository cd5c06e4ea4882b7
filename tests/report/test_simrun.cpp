// The report's parallel runner: a pairing's result is the sum of its chunks
// on their own streams whatever the number of threads, the precision stop
// takes the first precise enough run of chunks, and the standard errors.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>
#include <set>
#include <thread>
#include <vector>

#include "report/simrun.h"
#include "sim/sim.h"

namespace kb {
namespace {

// A lineup with a sweeper (-1: none), rows V, M, S and a hardness in rows
// V..S.
Lineup lineupOf(int keeper, int sweeper, std::vector<int> v, std::vector<int> m, std::vector<int> s,
                int hardness) {
    Lineup l;
    clearLineup(l);
    l.goalkeeper = static_cast<int16>(keeper);
    l.sweeper = static_cast<int16>(sweeper);
    const std::vector<int>* rows[3] = {&v, &m, &s};
    for (int r = 3; r <= 5; ++r) {
        const std::vector<int>& players = *rows[r - 3];
        for (int slot = 1; slot <= kSlotsPerRow; ++slot)
            l.player(r, slot) = static_cast<int16>(slot <= static_cast<int>(players.size()) ? players[slot - 1] : -1);
        l.hardness[r] = static_cast<int16>(hardness);
    }
    l.hardness.total = static_cast<int16>(3 * hardness);
    recomputeRowValues(l);
    return l;
}

// Two lineups of each team with some hardness, under the default rules;
// the four pairings are of different balance.
class ReportRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        setSimulationDefaults(simParameters, disciplineMatrix);
        parameters = simParameters;
        lineups[0] = lineupOf(14, 6, {7, 7, 6}, {9, 9, 8}, {11, 10, 10}, 1);
        lineups[1] = lineupOf(12, -1, {8, 8, 7, 7}, {9, 8, 8}, {12, 11, 10}, 2);
        lineups[2] = lineupOf(13, 6, {8, 8, 8}, {9, 9, 9}, {12, 11, 10}, 1);
        lineups[3] = lineupOf(12, -1, {9, 9, 9, 9}, {8, 8, 8}, {12, 11}, 1);
        for (Lineup& l : lineups) buildDrawTable(l, parameters.obfRule);
    }

    // a-x, a-y, b-x, b-y (numbers 0, 1, 3, 4): team-1 lineups 0 and 1
    // against team-2 lineups 2 and 3.
    ReportPlan plan(int64 games, int jobs, double precision = 0) {
        ReportPlan p;
        p.games = games;
        p.jobs = jobs;
        p.precision = precision;
        p.seed = 77;
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b) {
                ReportPairing rp;
                rp.id = PairingId::of(a + 1, b + 1);
                rp.setup = makePairingSetup(lineups[a], lineups[2 + b], parameters, disciplineMatrix);
                p.pairings.push_back(rp);
            }
        return p;
    }

    // Chunk k of a pairing, played on its own as the documentation says.
    MatchTally chunk(const ReportPlan& p, std::size_t index, int64 k) {
        RandomState random = chunkStream(p.seed, p.pairings[index].id, k);
        MatchTally t;
        playMatches(p.pairings[index].setup, random, t, std::min(kReportChunkGames, p.games - k * kReportChunkGames));
        return t;
    }

    SimParameters parameters;
    Lineup lineups[4];
};

TEST(ReportStreams, EveryChunkOfEveryPairingHasItsOwnStream) {
    std::set<std::uint64_t> states;
    int made = 0;
    for (std::uint64_t seed : {std::uint64_t{0}, std::uint64_t{1}, kDefaultSeed})
        for (int pairing = 0; pairing < 15; ++pairing)
            for (int64 c = 0; c < 40; ++c) {
                states.insert(chunkStream(seed, PairingId::fromNumber(pairing), c).state);
                ++made;
            }
    EXPECT_EQ(states.size(), static_cast<std::size_t>(made));
    EXPECT_EQ(chunkStream(5, PairingId::fromNumber(3), 9).state, chunkStream(5, PairingId::fromNumber(3), 9).state);
}

TEST_F(ReportRunTest, ResultIsTheSumOfTheChunksForAnyNumberOfThreads) {
    const int64 games = 2 * kReportChunkGames + 12345;  // a shorter last chunk
    const ReportPlan one = plan(games, 1);
    std::vector<MatchTally> expected(one.pairings.size());
    for (std::size_t p = 0; p < one.pairings.size(); ++p)
        for (int64 k = 0; k < 3; ++k) expected[p] += chunk(one, p, k);
    for (int jobs : {1, 2, 3, 17}) {
        const std::vector<MatchTally> got = runReportPlan(plan(games, jobs)).tallies;
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t p = 0; p < got.size(); ++p) {
            EXPECT_EQ(got[p].games, games) << jobs;
            EXPECT_EQ(got[p], expected[p]) << "jobs " << jobs << ", pairing " << p;
        }
    }
}

TEST_F(ReportRunTest, PrecisionStopsAfterTheFirstPreciseEnoughRunOfChunks) {
    // About p (1 - p) 10^4 / P^2 games: for P = 0.12 several chunks, a
    // different number for pairings of different balance.
    const double precision = 0.12;
    const int64 limit = 40 * kReportChunkGames;
    const ReportPlan reference = plan(limit, 1, precision);
    std::vector<MatchTally> expected(reference.pairings.size());
    for (std::size_t p = 0; p < reference.pairings.size(); ++p) {
        MatchTally sum;
        for (int64 k = 0; k < 40; ++k) {
            sum += chunk(reference, p, k);
            if (largestPercentError(sum) <= precision) break;
        }
        ASSERT_LT(sum.games, limit);
        ASSERT_GT(sum.games, kReportChunkGames);
        expected[p] = sum;
    }
    for (int jobs : {1, 4, 16}) {
        const std::vector<MatchTally> got = runReportPlan(plan(limit, jobs, precision)).tallies;
        for (std::size_t p = 0; p < got.size(); ++p) {
            EXPECT_EQ(got[p], expected[p]) << "jobs " << jobs << ", pairing " << p;
            EXPECT_LE(largestPercentError(got[p]), precision);
        }
    }
    // The game count stays an upper bound.
    for (const MatchTally& t : runReportPlan(plan(100000, 4, 0.01)).tallies) EXPECT_EQ(t.games, 100000);
}

TEST_F(ReportRunTest, ProgressIsReportedOnTheCallingThread) {
    const std::thread::id caller = std::this_thread::get_id();
    for (double precision : {0.0, 0.2}) {
        std::vector<ReportProgress> seen;
        bool otherThread = false;
        const ReportPlan p = plan(6 * kReportChunkGames, 3, precision);
        runReportPlan(p, [&](const ReportProgress& r) {
            otherThread = otherThread || std::this_thread::get_id() != caller;
            seen.push_back(r);
        });
        ASSERT_FALSE(seen.empty());
        EXPECT_FALSE(otherThread);
        for (std::size_t k = 0; k < seen.size(); ++k) {
            EXPECT_EQ(seen[k].gamesBound, 4 * 6 * kReportChunkGames);
            EXPECT_LE(seen[k].gamesDone, seen[k].gamesBound);
            if (k > 0) {
                EXPECT_GE(seen[k].gamesDone, seen[k - 1].gamesDone);
            }
            if (precision == 0) {
                EXPECT_EQ(seen[k].gamesLeft, seen[k].gamesBound - seen[k].gamesDone);
            }
        }
        EXPECT_GT(seen.back().largestError, 0.0);
    }
}

TEST(ReportErrors, StandardErrorsOfPercentagesAndAverages) {
    EXPECT_DOUBLE_EQ(percentError(50, 100), 5.0);
    EXPECT_NEAR(percentError(1, 4), 100 * std::sqrt(0.25 * 0.75 / 4), 1e-12);
    EXPECT_EQ(percentError(0, 100), 0.0);
    EXPECT_EQ(percentError(100, 100), 0.0);
    EXPECT_EQ(percentError(0, 0), 0.0);
    // Goals 0 and 2: mean 1, sample variance 2, standard error sqrt(2 / 2).
    EXPECT_DOUBLE_EQ(averageError(2, 4, 2), 1.0);
    // Goals 1, 2, 3, 4: sample variance 5/3.
    EXPECT_NEAR(averageError(10, 30, 4), std::sqrt(5.0 / 3 / 4), 1e-12);
    EXPECT_EQ(averageError(7, 49, 1), 0.0);
    // Large counts: 10^12 games of 3 goals each have no spread at all.
    EXPECT_NEAR(averageError(3000000000000, 9000000000000, 1000000000000), 0.0, 1e-9);
    MatchTally t;
    t.games = 400;
    t.team1Wins = 200;
    t.draws = 100;
    t.team2Wins = 100;
    EXPECT_DOUBLE_EQ(largestPercentError(t), 2.5);
}

}  // namespace
}  // namespace kb
