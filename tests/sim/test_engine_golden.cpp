// Recorded results of the engine: for a table of pairings and rules, the
// tally of a run of matches and the random state after it must stay exactly
// what they were when recorded. Any change to the order or the number of
// the draws, or to how a draw is reduced, changes them.
//
// On a mismatch the test prints the line to record, so that a deliberate
// change of the results can be taken over (and must be explained).
#include <gtest/gtest.h>

#include <array>
#include <cinttypes>
#include <memory>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "sim/golden_lineups.h"
#include "sim/helpers.h"
#include "sim/scores.h"
#include "sim/sim.h"
#include "support/sim_globals.h"

namespace kb {
namespace {

using test::build;
using test::kFigures;
using support::recordLine;

enum class Matrix { Default, Heavy };

struct Config {
    const char* name;
    int team1, team2;  // indices into kFigures
    bool obf, extraTime, shootout;
    int penaltyMissPercent = 0;
    int redCardRate = 75;
    Matrix matrix = Matrix::Default;
    std::uint64_t seed = 1;
    int64 games = 50000;
    int goalkeeperDie = 28, sweeperDie = 30, penaltyDie = 40, penaltyPercent = 10;
};

struct Recorded {
    MatchTally tally;
    std::uint64_t state;
};

struct Case {
    Config config;
    Recorded recorded;
};

// Negative cells (no booking), zeros and up to seven bookings a match.
void setHeavyMatrix(DisciplineMatrix& m) {
    for (int row = 1; row <= 10; ++row)
        for (int c = 0; c <= 10; ++c) m.at(row, c) = static_cast<int16>((row * 3 + c * 5) % 9 - 1);
}

void applyParameters(const Config& c) {
    setSimulationDefaults(simParameters, disciplineMatrix);
    simParameters.obfRule = c.obf;
    simParameters.extraTime = c.extraTime;
    simParameters.shootout = c.shootout;
    simParameters.penaltyMissPercent = static_cast<int16>(c.penaltyMissPercent);
    simParameters.redCardRate = static_cast<int16>(c.redCardRate);
    simParameters.goalkeeperDie = static_cast<int16>(c.goalkeeperDie);
    simParameters.sweeperDie = static_cast<int16>(c.sweeperDie);
    simParameters.penaltyDie = static_cast<int16>(c.penaltyDie);
    simParameters.penaltyPercent = static_cast<int16>(c.penaltyPercent);
    if (c.matrix == Matrix::Heavy) setHeavyMatrix(disciplineMatrix);
}

Recorded run(const Config& c) {
    applyParameters(c);
    Lineup l1 = build(kFigures[c.team1]);
    Lineup l2 = build(kFigures[c.team2]);
    buildDrawTable(l1, c.obf);
    buildDrawTable(l2, c.obf);
    const PairingSetup setup = makePairingSetup(l1, l2, simParameters, disciplineMatrix);
    RandomState random = random_detail::stateFromSeed(c.seed);
    Recorded r{};
    // In two parts: the state handed on between runs must continue the
    // sequence exactly.
    playMatches(setup, random, r.tally, c.games / 3);
    playMatches(setup, random, r.tally, c.games - c.games / 3);
    r.state = random.state;
    return r;
}

std::string recordLine(const Recorded& r) {
    const MatchTally& t = r.tally;
    char buf[320];
    std::snprintf(buf, sizeof buf,
                  "{{%" PRId64 ", %" PRId64 ", %" PRId64 ", %" PRId64 ", %" PRId64 ", %" PRId64 ", %" PRId64
                  ", %" PRId64 "}, 0x%016" PRIx64 "ull}",
                  t.games, t.team1Wins, t.draws, t.team2Wins, t.goals1, t.goals2, t.goals1Squared, t.goals2Squared,
                  r.state);
    return buf;
}

// clang-format off
const Case kCases[] = {
    {{"OBF plain", 0, 5, true, false, false},
     {{50000, 7910, 6881, 35209, 125639, 208175, 404791, 1013505}, 0x469ec8eb679b4347ull}},
    {{"OBF extra time and shoot-out", 1, 6, true, true, true},
     {{50000, 42349, 0, 7651, 154808, 79469, 559280, 173601}, 0xe0885e9767d51743ull}},
    {{"OBF extra time only", 2, 7, true, true, false},
     {{50000, 28476, 1518, 20006, 285855, 257107, 1880935, 1533223}, 0x2549969a0330544full}},
    {{"OBF shoot-out only, misses", 3, 5, true, false, true, 7},
     {{50000, 1219, 0, 48781, 19536, 205582, 31526, 1008650}, 0x04b1dc4fedad0689ull}},
    {{"OBF heavy matrix", 4, 7, true, true, true, 5, 75, Matrix::Heavy},
     {{50000, 5270, 0, 44730, 45013, 187337, 108427, 895773}, 0xc6a68b79115c4189ull}},
    {{"OBF heavy matrix, no sweepers, very hard", 8, 6, true, true, true, 0, 75, Matrix::Heavy},
     {{50000, 46959, 0, 3041, 243092, 67342, 1422302, 151838}, 0x9d20d5591bb1eec8ull}},
    {{"OBF second seed", 1, 6, true, true, true, 0, 75, Matrix::Default, 0x5EED0002ull},
     {{50000, 42087, 0, 7913, 154570, 79243, 558766, 174103}, 0x33aeb4aea1211cc9ull}},
    {{"OBF goalkeeper 0, shoot-out without misses", 9, 9, true, true, true},
     {{50000, 24937, 0, 25063, 150587, 150419, 542847, 538245}, 0x42987d31d5e593f0ull}},
    {{"OBF every penalty missed", 0, 0, true, true, true, 100},
     {{50000, 23350, 3286, 23364, 135638, 135279, 462218, 460685}, 0x4b78265459dcadfeull}},
    {{"OBF small dice, strong keeper", 10, 2, true, true, true, 3, 75, Matrix::Default, 7, 40000, 20, 9, 12, 30},
     {{40000, 5389, 34276, 335, 2854, 41, 2922, 49}, 0x842447f52a813e64ull}},
    {{"OBF dice of one", 9, 10, true, true, true, 0, 75, Matrix::Default, 8, 20000, 1, 1, 1, 50},
     {{20000, 0, 20000, 0, 0, 0, 0, 0}, 0x39fd15899803d380ull}},
    {{"UN3 plain", 0, 5, false, false, false},
     {{50000, 9743, 6531, 33726, 130202, 209199, 462830, 1059005}, 0xe36d647addf0660aull}},
    {{"UN3 extra time and shoot-out, misses", 4, 7, false, true, true, 10},
     {{50000, 4265, 0, 45735, 41221, 195237, 95023, 972071}, 0x08207e4ed68c8c90ull}},
    {{"UN3 high red-card rate", 8, 7, false, true, true, 0, 400},
     {{50000, 28619, 0, 21381, 270142, 221537, 2162560, 1786069}, 0xa315cedf6c200414ull}},
    {{"UN3 no sweepers", 1, 6, false, true, false, 0, 999},
     {{50000, 21783, 1175, 27042, 131967, 142750, 598489, 649672}, 0x072346b82bcd3c38ull}},
    {{"UN3 second seed", 3, 5, false, false, true, 0, 150, Matrix::Default, 0x5EED0002ull},
     {{50000, 4994, 0, 45006, 43978, 208839, 118342, 1129981}, 0x4e86e8b429c1017eull}},
    {{"UN3 goalkeeper 0, no red cards", 9, 2, false, true, true, 0, 0},
     {{50000, 4388, 0, 45612, 217761, 346023, 1095363, 2480009}, 0x881434258ca621cfull}},
};
// clang-format on

class EngineGolden : public ::testing::Test {
protected:
    void TearDown() override {
        setSimulationDefaults(simParameters, disciplineMatrix);
        clearAllLineupsAndStats();
        resetRandom();
    }
};

// The recorded fields of a tally (the counts of level games and shoot-outs
// came later and are checked against the scores below).
std::array<int64, 8> recordedFields(const MatchTally& t) {
    return {t.games, t.team1Wins, t.draws, t.team2Wins, t.goals1, t.goals2, t.goals1Squared, t.goals2Squared};
}

TEST_F(EngineGolden, TalliesAndFinalStatesAsRecorded) {
    for (const Case& c : kCases) {
        const Recorded got = run(c.config);
        EXPECT_EQ(recordedFields(got.tally), recordedFields(c.recorded.tally)) << c.config.name << ": " << recordLine(got);
        EXPECT_EQ(got.state, c.recorded.state) << c.config.name << ": " << recordLine(got);
    }
}

// The screen program's path: single matches of the program's pairings on
// the program's random source, through the cached chance counts of the
// pairing records, pairing after pairing as the scheduler would.
struct ScreenCase {
    bool obf;
    bool extraTime, shootout;
    PairingStats recorded[2][2];
    std::uint64_t state;
};


// clang-format off
const ScreenCase kScreenCases[] = {
    {true, true, true,
     {{{4500, 891, 0, 3609, 5, 10, 11231, 18787}, {4500, 2088, 0, 2412, 11, 12, 19668, 20889}},
      {{4500, 4144, 0, 356, 11, 0, 20646, 5486}, {4500, 4217, 0, 283, 17, 1, 26854, 7639}}}, 0xec8351d01ab8860eull},
    {false, false, true,
     {{{4500, 1189, 0, 3311, 5, 10, 11648, 18773}, {4500, 1970, 0, 2530, 11, 12, 19429, 21154}},
      {{4500, 3850, 0, 650, 11, 0, 20824, 7140}, {4500, 3984, 0, 516, 17, 1, 26565, 9115}}}, 0x417e541e1f6c0e42ull},
};
// clang-format on

TEST_F(EngineGolden, SingleMatchesOnTheProgramSourceAsRecorded) {
    for (const ScreenCase& c : kScreenCases) {
        setSimulationDefaults(simParameters, disciplineMatrix);
        clearAllLineupsAndStats();
        resetRandom();
        simParameters.obfRule = c.obf;
        simParameters.extraTime = c.extraTime;
        simParameters.shootout = c.shootout;
        simParameters.penaltyMissPercent = 4;
        team1(1) = build(kFigures[0]);
        team1(2) = build(kFigures[8]);
        team2(1) = build(kFigures[5]);
        team2(2) = build(kFigures[7]);
        for (int round = 0; round < 3; ++round)
            for (int i = 1; i <= 2; ++i)
                for (int j = 1; j <= 2; ++j) {
                    buildDrawTable(team1(i), c.obf);
                    buildDrawTable(team2(j), c.obf);
                    stats(i, j).chances1 = chanceCount(team1(i).rowValues, team2(j).rowValues, false);
                    stats(i, j).chances2 = chanceCount(team2(j).rowValues, team1(i).rowValues, false);
                    for (int g = 0; g < 1500; ++g) playMatch(i, j, c.obf);
                }
        for (int i = 1; i <= 2; ++i)
            for (int j = 1; j <= 2; ++j)
                EXPECT_EQ(stats(i, j), c.recorded[i - 1][j - 1])
                    << (c.obf ? "OBF" : "UN3") << " pairing " << i << "," << j << ": " << recordLine(stats(i, j));
        char state[32];
        std::snprintf(state, sizeof state, "0x%016" PRIx64 "ull", randomState.state);
        EXPECT_EQ(randomState.state, c.state) << (c.obf ? "OBF" : "UN3") << ": " << state;
    }
}

// A draw hook that answers from its own copy of the generator, with the
// reference reduction of random.h.
class ReferenceDraws : public DrawHook {
public:
    explicit ReferenceDraws(RandomState s) : state_(s) { previous_ = setDrawHook(this); }
    ~ReferenceDraws() override { setDrawHook(previous_); }
    ReferenceDraws(const ReferenceDraws&) = delete;
    ReferenceDraws& operator=(const ReferenceDraws&) = delete;
    int16 draw(int16 n) override {
        ++count;
        return static_cast<int16>(randomBelow(state_.state, static_cast<std::uint32_t>(n)) + 1);
    }
    RandomState state() const { return state_; }
    long count = 0;

private:
    RandomState state_;
    DrawHook* previous_ = nullptr;
};

// The matches played through the test seam, one draw at a time with the
// reference reduction, give the same tally and leave the same state as the
// engine's own loop.
// The case's parameters applied and its two lineups prepared for a run.
struct PreparedCase {
    explicit PreparedCase(const Config& c) : l1(build(kFigures[c.team1])), l2(build(kFigures[c.team2])) {
        applyParameters(c);
        buildDrawTable(l1, c.obf);
        buildDrawTable(l2, c.obf);
        setup = makePairingSetup(l1, l2, simParameters, disciplineMatrix);
    }
    PreparedCase(const PreparedCase&) = delete;
    PreparedCase& operator=(const PreparedCase&) = delete;
    Lineup l1, l2;
    PairingSetup setup;  // points to l1 and l2
};

TEST_F(EngineGolden, SeamAndEngineLoopAgree) {
    for (const Case& c : kCases) {
        const PreparedCase prepared(c.config);
        const PairingSetup& setup = prepared.setup;
        const RandomState start = random_detail::stateFromSeed(c.config.seed + 100);
        constexpr int64 kGames = 3000;

        RandomState engine = start;
        MatchTally fast;
        playMatches(setup, engine, fast, kGames);

        MatchTally seam;
        {
            ReferenceDraws hook(start);
            playMatchesThroughHook(setup, seam, kGames);
            EXPECT_EQ(hook.state().state, engine.state) << c.config.name;
        }
        EXPECT_EQ(seam, fast) << c.config.name;
    }
}

// What the scores of a run must add up to, against its tally: the games,
// the goal sums and their squares, the level games, and the outcomes of the
// final scores where they decide.
void expectScoresAgree(const char* name, const MatchTally& t, const ScoreCounts& scores, const MatchRules& rules) {
    int64 games = 0, goals1 = 0, goals2 = 0, squares1 = 0, squares2 = 0, level = 0;
    for (const ScoreCount& s : scores.list(ScorePhase::Regular)) {
        games += s.count;
        goals1 += s.goals1 * s.count;
        goals2 += s.goals2 * s.count;
        squares1 += static_cast<int64>(s.goals1) * s.goals1 * s.count;
        squares2 += static_cast<int64>(s.goals2) * s.goals2 * s.count;
        level += s.goals1 == s.goals2 ? s.count : 0;
    }
    EXPECT_EQ(games, t.games) << name;
    EXPECT_EQ(goals1, t.goals1) << name;
    EXPECT_EQ(goals2, t.goals2) << name;
    EXPECT_EQ(squares1, t.goals1Squared) << name;
    EXPECT_EQ(squares2, t.goals2Squared) << name;
    EXPECT_EQ(level, t.level) << name;
    const std::vector<ScoreCount> finals = scores.list(ScorePhase::Final);
    if (!rules.extraTime) {
        EXPECT_TRUE(finals.empty()) << name;
        EXPECT_EQ(t.shootouts, rules.shootout ? t.level : 0) << name;
        return;
    }
    int64 won = 0, lost = 0, levelAtEnd = 0;
    for (const ScoreCount& s : finals) {
        won += s.goals1 > s.goals2 ? s.count : 0;
        lost += s.goals1 < s.goals2 ? s.count : 0;
        levelAtEnd += s.goals1 == s.goals2 ? s.count : 0;
    }
    EXPECT_EQ(won + lost + levelAtEnd, t.games) << name;
    EXPECT_EQ(levelAtEnd, rules.shootout ? t.shootouts : t.draws) << name;
    if (!rules.shootout) {
        EXPECT_EQ(won, t.team1Wins) << name;
        EXPECT_EQ(lost, t.team2Wins) << name;
    }
}

// Counting the scores changes neither the draws nor the tally, and the
// counts agree with the tally.
TEST_F(EngineGolden, CountingScoresPlaysTheSameMatches) {
    for (const Case& c : kCases) {
        const PreparedCase prepared(c.config);
        const PairingSetup& setup = prepared.setup;
        const RandomState start = random_detail::stateFromSeed(c.config.seed + 200);
        RandomState plain = start, scored = start;
        MatchTally plainTally, scoredTally;
        auto scores = std::make_unique<ScoreCounts>();
        playMatches(setup, plain, plainTally, 20000);
        playMatches(setup, scored, scoredTally, 5, scores.get());  // a short run, on the plain source
        playMatches(setup, scored, scoredTally, 19995, scores.get());
        EXPECT_EQ(scored.state, plain.state) << c.config.name;
        EXPECT_EQ(scoredTally, plainTally) << c.config.name;
        expectScoresAgree(c.config.name, scoredTally, *scores, setup.rules);
    }
}

// Scores beyond the grids: an attack against an empty defence scores
// dozens of goals, far more often than the buffer holds in one run; the
// run pauses to empty it and goes on with the same draws.
TEST_F(EngineGolden, LargeScoresBeyondTheGrids) {
    setSimulationDefaults(simParameters, disciplineMatrix);
    simParameters.extraTime = true;
    simParameters.shootout = false;
    Lineup strong = test::makeLineup({1, 1, {20, 20, 20, 20, 20, 20}, {20, 20, 20}, {25, 25, 25, 25, 25, 25}},
                                     test::rows(0, 0, 0, 0, 0));
    Lineup weak = test::makeLineup({1, -1, {1}, {1}, {1}}, test::rows(0, 0, 0, 0, 0));
    buildDrawTable(strong, true);
    buildDrawTable(weak, true);
    const PairingSetup setup = makePairingSetup(strong, weak, simParameters, disciplineMatrix);
    ASSERT_GT(setup.chances1, 2 * kScoreGridSide);
    RandomState plain = random_detail::stateFromSeed(9), scored = plain;
    MatchTally plainTally, scoredTally;
    auto scores = std::make_unique<ScoreCounts>();
    playMatches(setup, plain, plainTally, 3000);
    playMatches(setup, scored, scoredTally, 3000, scores.get());
    EXPECT_EQ(scored.state, plain.state);
    EXPECT_EQ(scoredTally, plainTally);
    EXPECT_GT(scores->regularLarger.size(), 10u);
    EXPECT_EQ(scores->buffered, 0);
    expectScoresAgree("large scores", scoredTally, *scores, setup.rules);
    // Merged counts add up, the larger ones too.
    ScoreCounts twice;
    twice += *scores;
    twice += *scores;
    const ScoreCount first = scores->list(ScorePhase::Regular).front();
    EXPECT_EQ(twice.count(ScorePhase::Regular, first.goals1, first.goals2), 2 * first.count);
}

}  // namespace
}  // namespace kb
