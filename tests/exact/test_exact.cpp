// The exact pairing outcome against two independent references:
//
// - on small configurations, an enumeration of every draw sequence of the
//   real match through the draw hook, each path weighted by its
//   probability (draws whose value only meets thresholds are grouped into
//   classes between the thresholds); a shoot-out, whose sudden death has no
//   end in draws, is added by a kick-by-kick walk written here;
// - on lineups of the usual size, the simulated match itself, within a few
//   standard errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "exact/exact.h"
#include "exact/pairing.h"
#include "exact/un3.h"
#include "sim/helpers.h"
#include "sim/sim.h"
#include "support/sim_globals.h"

namespace kb {
namespace {

using test::makeLineup;
using test::Players;
using test::rows;

// ---- Enumeration of every path of a match ------------------------------------

// Answers each draw with the upper end of one class of values; after a match
// advance() moves to the next path, odometer fashion. A draw of n without
// given class ends has every value 1..n as its own class.
class PathEnumerator : public DrawHook {
public:
    explicit PathEnumerator(std::map<int, std::vector<int>> ends) : ends_(std::move(ends)) {
        previous_ = setDrawHook(this);
    }
    ~PathEnumerator() override { setDrawHook(previous_); }
    PathEnumerator(const PathEnumerator&) = delete;
    PathEnumerator& operator=(const PathEnumerator&) = delete;

    void start() {
        pos_ = 0;
        weight = 1;
    }

    int16 draw(int16 n) override {
        if (pos_ == path_.size()) path_.push_back(Step{n, 0});
        Step& s = path_[pos_++];
        if (s.n != n) mismatch = true;
        const std::vector<int>& e = classes(n);
        const int hi = e[static_cast<std::size_t>(s.choice)];
        const int lo = s.choice == 0 ? 0 : e[static_cast<std::size_t>(s.choice) - 1];
        weight *= static_cast<double>(hi - lo) / n;
        return static_cast<int16>(hi);
    }

    bool advance() {
        path_.resize(pos_);
        while (!path_.empty()) {
            Step& s = path_.back();
            if (s.choice + 1 < static_cast<int>(classes(s.n).size())) {
                ++s.choice;
                return true;
            }
            path_.pop_back();
        }
        return false;
    }

    double weight = 1;
    bool mismatch = false;

private:
    struct Step {
        int n;
        int choice;
    };

    const std::vector<int>& classes(int n) {
        auto it = cache_.find(n);
        if (it != cache_.end()) return it->second;
        std::set<int> ends;
        auto given = ends_.find(n);
        if (given != ends_.end()) {
            for (int c : given->second)
                if (c >= 1 && c < n) ends.insert(c);
        } else {
            for (int c = 1; c < n; ++c) ends.insert(c);
        }
        ends.insert(n);
        return cache_[n] = std::vector<int>(ends.begin(), ends.end());
    }

    std::map<int, std::vector<int>> ends_;
    std::map<int, std::vector<int>> cache_;
    std::vector<Step> path_;
    std::size_t pos_ = 0;
    DrawHook* previous_ = nullptr;
};

struct Figures {
    double win = 0, draw = 0, loss = 0, goals1 = 0, goals2 = 0;
    long paths = 0;
};

// Upper ends of the minute classes in which the kept share of each of these
// (row, value) players stays the same.
std::vector<int> minuteEnds(const std::vector<std::pair<int, int>>& players) {
    std::vector<int> ends;
    auto kept = [](int r, int v, int m) { return r >= 3 ? (m * v + 45) / 90 : 2 * ((m * (v / 2) + 45) / 90); };
    for (int m = 1; m < 90; ++m)
        for (const auto& [r, v] : players)
            if (kept(r, v, m) != kept(r, v, m + 1)) {
                ends.push_back(m);
                break;
            }
    return ends;
}

constexpr long kMaxPaths = 4000000;

// Every path of playMatch for team1(1) against team2(1) under the current
// parameters and matrix.
Figures enumerateMatch(const std::map<int, std::vector<int>>& ends) {
    const bool obf = simParameters.obfRule;
    buildDrawTable(team1(1), obf);
    buildDrawTable(team2(1), obf);
    // Given classes must not meet a draw that is used as an index.
    for (const auto& [n, e] : ends)
        EXPECT_TRUE(n != 10 && n != 90 && n != team1(1).drawCount && n != team2(1).drawCount)
            << "classes for drawUniform(" << n << ") would also group an index draw";
    // The matrix row is only an index into the column: rows of equal
    // entries in the columns of both sides form one class.
    std::map<int, std::vector<int>> classEnds = ends;
    if (obf) {
        std::vector<int>& rowEnds = classEnds[10];
        for (const Lineup* l : {&team1(1), &team2(1)}) {
            const int column = std::clamp<int>(l->hardness.total, 0, 10);
            for (int r = 1; r < 10; ++r)
                if (disciplineMatrix.at(r, column) != disciplineMatrix.at(r + 1, column)) rowEnds.push_back(r);
        }
    }
    // The minute of a sending-off only matters through the kept share of
    // the players who can be sent off.
    std::vector<std::pair<int, int>> players;
    for (const Lineup* l : {&team1(1), &team2(1)})
        for (int k = 1; k <= l->drawCount; ++k)
            if (l->entry(k).row >= 1) players.emplace_back(l->entry(k).row, l->entry(k).value);
    classEnds[90] = minuteEnds(players);
    // A chance is a goal when the die product's draw is at most
    // (sweeperDie - s) x (goalkeeperDie - k); row values here are never
    // negative.
    const SimParameters& p = simParameters;
    // Only when no other draw has the same range.
    const int product = p.goalkeeperDie * p.sweeperDie;
    if (product != 10 && product != 90 && product != p.penaltyDie && product != team1(1).drawCount &&
        product != team2(1).drawCount && classEnds.count(product) == 0) {
        std::vector<int>& shotEnds = classEnds[product];
        for (int s = 0; s <= p.sweeperDie; ++s)
            for (int k = 0; k <= p.goalkeeperDie; ++k) shotEnds.push_back((p.sweeperDie - s) * (p.goalkeeperDie - k));
    }
    PathEnumerator paths(classEnds);
    Figures f;
    do {
        paths.start();
        PairingStats& rec = stats(1, 1);
        rec = PairingStats{};
        rec.chances1 = chanceCount(team1(1).rowValues, team2(1).rowValues, false);
        rec.chances2 = chanceCount(team2(1).rowValues, team1(1).rowValues, false);
        playMatch(1, 1, obf);
        const double w = paths.weight;
        f.win += w * rec.team1Wins;
        f.draw += w * rec.draws;
        f.loss += w * rec.team2Wins;
        f.goals1 += w * static_cast<double>(rec.goals1);
        f.goals2 += w * static_cast<double>(rec.goals2);
        if (++f.paths > kMaxPaths) {
            ADD_FAILURE() << "more than " << kMaxPaths << " paths";
            break;
        }
    } while (paths.advance());
    EXPECT_FALSE(paths.mismatch) << "a path did not repeat its draws";
    return f;
}

// A shoot-out kick by kick: five pairs, then sudden death pair by pair for
// as many pairs as the match allows.
struct ShootoutShares {
    double one = 0, two = 0, open = 0;
};

ShootoutShares walkShootout(int k1, int k2) {
    const SimParameters& p = simParameters;
    if (p.penaltyMissPercent == 0 && k1 == 0 && k2 == 0) k1 = k2 = p.penaltyDie / 2;
    auto kick = [&](int k) {
        const double hit = k < 1 ? 1.0 : std::max(0, p.penaltyDie - k) / static_cast<double>(p.penaltyDie);
        return (100 - p.penaltyMissPercent) / 100.0 * hit;
    };
    const double a = kick(k1), b = kick(k2);  // team 2 scores, team 1 scores
    // Score difference s1 - s2 after each pair.
    std::map<int, double> diff{{0, 1.0}};
    for (int pair = 0; pair < 5; ++pair) {
        std::map<int, double> next;
        for (const auto& [d, w] : diff) {
            next[d] += w * (a * b + (1 - a) * (1 - b));
            next[d + 1] += w * b * (1 - a);
            next[d - 1] += w * a * (1 - b);
        }
        diff = next;
    }
    ShootoutShares s;
    for (const auto& [d, w] : diff) (d > 0 ? s.one : d < 0 ? s.two : s.open) += w;
    for (int pair = 0; pair < kMaxSuddenDeathPairs && s.open > 1e-300; ++pair) {
        const double level = s.open;
        s.one += level * b * (1 - a);
        s.two += level * a * (1 - b);
        s.open = level * (a * b + (1 - a) * (1 - b));
        if (s.open == level) break;  // certain and alike: it stays level for ever
    }
    return s;
}

struct Case {
    std::string name;
    Lineup one, two;
    SimParameters params;
    // Discipline matrix column and its ten rows (others default).
    int column = -1;
    std::vector<int> columnRows;
    int column2 = -1;
    std::vector<int> column2Rows;
    std::map<int, std::vector<int>> ends;
};

SimParameters smallDice() {
    SimParameters p;
    p.goalkeeperDie = 2;
    p.sweeperDie = 2;
    p.penaltyDie = 3;
    p.penaltyPercent = 30;
    p.penaltyMissPercent = 0;
    p.redCardRate = 75;
    p.extraTime = false;
    p.shootout = false;
    p.obfRule = true;
    return p;
}

Lineup withExtra(Lineup l, const RowSet& extra) {
    l.extraPoints = extra;
    recomputeRowValues(l);
    return l;
}

std::vector<Case> smallCases() {
    std::vector<Case> cases;
    const RowSet none = rows(0, 0, 0, 0, 0);
    {
        Case c;
        c.name = "no sending-off possible";
        c.params = smallDice();
        c.one = makeLineup(Players{1, 0, {3}, {4}, {5}}, none);
        c.two = makeLineup(Players{0, 1, {4}, {3}, {4}}, none);
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "one possible sending-off";
        c.params = smallDice();
        c.one = makeLineup(Players{1, 0, {3}, {4}, {5}}, rows(0, 0, 0, 0, 1));
        c.two = makeLineup(Players{0, 1, {4}, {3}, {4}}, none);
        c.column = 1;
        c.columnRows = {0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
        c.ends[100] = {30};
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "OBF with doubled players and the goalkeeper";
        c.params = smallDice();
        c.one = withExtra(makeLineup(Players{1, -1, {}, {2}, {3, 3}}, rows(1, 0, 0, 0, 1)), rows(0, 0, 1, 0, 0));
        c.two = makeLineup(Players{0, 0, {5}, {2}, {2}}, none);
        c.column = 2;
        c.columnRows = {0, 0, 0, 0, 0, 0, 0, 0, 2, 2};
        c.ends[100] = {30};
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "OBF on both sides, two sent off";
        c.params = smallDice();
        c.params.penaltyPercent = 50;
        c.one = makeLineup(Players{0, -1, {2}, {}, {3}}, rows(0, 0, 1, 0, 0));
        c.two = withExtra(makeLineup(Players{0, -1, {}, {0}, {2}}, rows(0, 0, 0, 2, 0)), rows(0, 0, 2, 0, 0));
        c.column = 1;
        c.columnRows = {0, 0, 0, 0, 0, 0, 0, 0, 2, 4};
        c.column2 = 2;
        c.column2Rows = {0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
        c.ends[100] = {50};
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "UN3";
        c.params = smallDice();
        c.params.obfRule = false;
        c.params.redCardRate = 2500;  // hardness 2: every entry sent off at one half
        c.one = makeLineup(Players{1, -1, {0, 3}, {0}, {4}}, rows(0, 0, 1, 0, 1));
        c.two = makeLineup(Players{0, 1, {3}, {3}, {3}}, none);
        c.ends[100] = {30};
        c.ends[10000] = {5000};
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "UN3 with the goalkeeper and sweeper, extra time";
        c.params = smallDice();
        c.params.obfRule = false;
        c.params.extraTime = true;
        c.params.redCardRate = 4000;  // hardness 1: 0.4
        c.one = withExtra(makeLineup(Players{3, 3, {}, {}, {4}}, rows(1, 0, 0, 0, 0)), rows(0, 0, 2, 2, 0));
        c.two = makeLineup(Players{0, 1, {3}, {2}, {3}}, none);
        c.ends[100] = {30};
        c.ends[10000] = {4000};
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "extra time after a sending-off";
        c.params = smallDice();
        c.params.extraTime = true;
        c.one = makeLineup(Players{0, 0, {3}, {3}, {6}}, rows(0, 0, 0, 1, 1));
        c.two = makeLineup(Players{1, 1, {4}, {4}, {4}}, none);
        c.column = 2;
        c.columnRows = {0, 0, 0, 0, 0, 0, 0, 0, 2, 2};
        c.ends[100] = {30};
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "zero-value rows and players";
        c.params = smallDice();
        c.one = makeLineup(Players{0, 0, {0}, {0, 0}, {4}}, rows(0, 0, 0, 0, 1));
        c.two = makeLineup(Players{1, 0, {2}, {}, {0}}, rows(0, 0, 1, 0, 0));
        c.column = 1;
        c.columnRows = {0, 0, 0, 0, 0, 0, 0, 0, 2, 2};
        c.ends[100] = {30};
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "no sweeper, his row's figures dropped";
        c.params = smallDice();
        c.params.penaltyDie = 4;
        c.one = makeLineup(Players{1, -1, {3}, {3}, {3}}, rows(0, 2, 0, 0, 0));
        c.two = makeLineup(Players{0, -1, {3}, {2}, {4}}, rows(0, 0, 0, 0, 1));
        c.column = 1;
        c.columnRows = {0, 0, 0, 0, 0, 0, 0, 0, 2, 2};
        c.ends[100] = {30};
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "penalty misses and a keeper the penalty die cannot beat";
        c.params = smallDice();
        c.params.penaltyMissPercent = 25;
        c.params.goalkeeperDie = 4;
        c.one = makeLineup(Players{1, 0, {2}, {3}, {3}}, rows(0, 0, 0, 1, 0));
        c.two = withExtra(makeLineup(Players{0, 1, {3}, {3}, {2}}, rows(0, 0, 1, 0, 0)), rows(3, 0, 0, 0, 0));
        c.ends[100] = {25, 30};
        cases.push_back(c);
    }
    return cases;
}

void applyMatrix(const Case& c, DisciplineMatrix& m) {
    for (int r = 1; r <= 10; ++r) {
        if (c.column >= 0) m.at(r, c.column) = static_cast<int16>(c.columnRows[static_cast<std::size_t>(r) - 1]);
        if (c.column2 >= 0) m.at(r, c.column2) = static_cast<int16>(c.column2Rows[static_cast<std::size_t>(r) - 1]);
    }
}

class ExactSmall : public ::testing::Test {
protected:
    void SetUp() override {
        setSimulationDefaults(simParameters, disciplineMatrix);
        clearAllLineupsAndStats();
    }
    void TearDown() override {
        setSimulationDefaults(simParameters, disciplineMatrix);
        clearAllLineupsAndStats();
    }

    // Puts the case into the program's state and returns the exact result
    // for it, computed from copies (the engine reads the globals).
    ExactResult load(const Case& c) {
        setSimulationDefaults(simParameters, disciplineMatrix);
        simParameters = c.params;
        applyMatrix(c, disciplineMatrix);
        team1(1) = c.one;
        team2(1) = c.two;
        Lineup a = c.one, b = c.two;
        buildDrawTable(a, c.params.obfRule);
        buildDrawTable(b, c.params.obfRule);
        const DisciplineMatrix matrix = disciplineMatrix;
        const SimParameters params = simParameters;
        return computeExact(a, b, params, matrix, {}).outcome;
    }
};

void expectSame(const ExactResult& e, const Figures& f, const std::string& what) {
    // The enumeration adds up to millions of path weights.
    EXPECT_NEAR(e.win, f.win, 1e-10) << what;
    EXPECT_NEAR(e.draw, f.draw, 1e-10) << what;
    EXPECT_NEAR(e.loss, f.loss, 1e-10) << what;
    EXPECT_NEAR(e.goals1, f.goals1, 1e-10) << what;
    EXPECT_NEAR(e.goals2, f.goals2, 1e-10) << what;
}

// Under UN3 the computation from independent rows, whatever the rules
// (computeExact takes it with extra time only).
exact_detail::PairingFigures byRows(Lineup a, Lineup b, const SimParameters& params) {
    const exact_detail::Rules r = exact_detail::rulesOf(params);
    exact_detail::WorkMeter m;
    buildDrawTable(a, false);
    buildDrawTable(b, false);
    return exact_detail::un3Pairing(r, exact_detail::un3Rows(a, r, m), exact_detail::un3Rows(b, r, m), m);
}

// The walk over the components of both sides, without a limit (the door
// takes it everywhere but under UN3 with extra time).
exact_detail::PairingFigures byComponents(const Lineup& a, const Lineup& b, const SimParameters& params) {
    const exact_detail::Rules r = exact_detail::rulesOf(params);
    exact_detail::WorkMeter m;
    const double all = std::numeric_limits<double>::infinity();
    const exact_detail::Side one = exact_detail::makeSide(a, r, disciplineMatrix, all, m);
    const exact_detail::Side two = exact_detail::makeSide(b, r, disciplineMatrix, all, m);
    return exact_detail::computePairing(r, one, two, m);
}

TEST_F(ExactSmall, EqualsTheEnumeratedMatch) {
    for (const Case& c : smallCases()) {
        const ExactResult e = load(c);
        const Figures f = enumerateMatch(c.ends);
        expectSame(e, f, c.name + " (" + std::to_string(f.paths) + " paths)");
        if (!c.params.obfRule) expectSame(byRows(c.one, c.two, c.params).outcome, f, c.name + ", by rows");
        EXPECT_GT(f.win, 0) << c.name;
        EXPECT_GT(f.loss, 0) << c.name;
    }
}

// A shoot-out after a level game (and extra time), with and without misses,
// with both keepers 0 (kicked against half the penalty die). The keepers
// cannot be sent off, so the shoot-out always sees the lineups' keepers.
TEST_F(ExactSmall, ShootoutEqualsTheKickByKickWalk) {
    struct Variant {
        const char* name;
        int miss;
        bool extraTime;
        int keeper1, keeper2;
    };
    const Variant variants[] = {
        {"no misses", 0, false, 1, 2},
        {"misses", 20, false, 1, 0},
        {"misses, extra time", 35, true, 2, 1},
        {"both keepers 0", 0, true, 0, 0},
    };
    for (const Variant& v : variants) {
        Case c;
        c.params = smallDice();
        c.params.penaltyDie = 6;
        c.params.penaltyMissPercent = v.miss;
        c.params.extraTime = v.extraTime;
        c.one = makeLineup(Players{v.keeper1, 0, {3}, {3}, {4}}, rows(0, 0, 0, 0, 1));
        c.two = makeLineup(Players{v.keeper2, 1, {3}, {4}, {3}}, rows(0, 0, 0, 0, 0));
        c.column = 1;
        c.columnRows = {0, 0, 0, 0, 0, 0, 0, 0, 2, 2};
        c.ends[100] = {30, v.miss};
        c.ends[6] = {v.keeper1, v.keeper2};  // the keepers cannot change
        // Without the shoot-out by enumeration, then the walk on the draws.
        load(c);
        const Figures level = enumerateMatch(c.ends);
        const ShootoutShares s = walkShootout(v.keeper1, v.keeper2);
        c.params.shootout = true;
        const ExactResult e = load(c);
        Figures expected = level;
        expected.win = level.win + level.draw * s.one;
        expected.loss = level.loss + level.draw * s.two;
        expected.draw = level.draw * s.open;
        expectSame(e, expected, v.name);
        EXPECT_GT(level.draw, 0.05) << v.name;
        EXPECT_LT(e.draw, 1e-12) << v.name;
    }
}

// Keepers that no penalty can beat: the shoot-out stays level and the game
// counts as a draw. Played out by the enumeration itself, shoot-out
// included (every kick is one class of the penalty die).
TEST_F(ExactSmall, UndecidableShootoutIsADraw) {
    Case c;
    c.params = smallDice();
    c.params.goalkeeperDie = 4;  // the keepers of 3 still let chances through
    c.params.penaltyDie = 3;
    c.params.extraTime = true;
    c.params.shootout = true;
    c.one = makeLineup(Players{3, 0, {3}, {3}, {4}}, rows(0, 0, 0, 0, 1));
    c.two = makeLineup(Players{3, 1, {3}, {4}, {3}}, rows(0, 0, 0, 0, 0));
    c.column = 1;
    c.columnRows = {0, 0, 0, 0, 0, 0, 0, 0, 2, 2};
    c.ends[100] = {30};
    c.ends[3] = {};
    c.ends[8] = {1, 2};  // the keepers of 3 cannot change, the sweepers are 0 and 1
    const ExactResult e = load(c);
    const Figures f = enumerateMatch(c.ends);
    expectSame(e, f, "undecidable");
    EXPECT_GT(f.draw, 0.05);
}

}  // namespace
}  // namespace kb

namespace kb {
namespace {

// ---- Agreement with the simulated match on lineups of the usual size ---------

struct Figures11 {
    int goalkeeper, sweeper;
    std::vector<int> v, m, s;
    RowSet hardness, extra;
};

Lineup full(const Figures11& f) {
    Lineup l = makeLineup(Players{f.goalkeeper, f.sweeper, f.v, f.m, f.s}, f.hardness);
    l.hardness.total = 0;
    for (int r = 1; r <= 5; ++r) l.hardness.total = static_cast<int16>(l.hardness.total + l.hardness[r]);
    l.extraPoints = f.extra;
    for (int r = 1; r <= 5; ++r) l.extraPoints.total = static_cast<int16>(l.extraPoints.total + f.extra[r]);
    recomputeRowValues(l);
    return l;
}

struct Usual {
    std::string name;
    Lineup one, two;
    SimParameters params;
    std::vector<std::vector<int>> matrixRows;  // column of team 1's hardness, rows 1..10 (empty: default)
};

std::vector<Usual> usualCases() {
    const Lineup a = full({14, 6, {7, 7, 6}, {9, 9, 8}, {11, 10, 10}, rows(0, 1, 2, 1, 1), rows(0, 0, 2, 0, 2)});
    const Lineup d = full({11, 8, {10, 10}, {9, 9, 9}, {14, 13}, rows(0, 0, 4, 0, 2), rows(2, 0, 0, 1, 0)});
    const Lineup e = full({13, 7, {6, 6, 6, 6}, {7, 7, 7}, {13, 12}, rows(1, 2, 1, 1, 1), rows(0, 0, 0, 0, 0)});
    const Lineup y = full({12, -1, {9, 9, 9, 9}, {8, 8, 8}, {12, 11}, rows(0, 0, 3, 1, 0), rows(0, 0, 1, 0, 0)});
    const Lineup z = full({12, 9, {9, 9}, {10, 10}, {13, 12, 12}, rows(1, 1, 2, 2, 2), rows(0, 2, 0, 0, 0)});
    // Seven players, so that UN3 with extra time stays small.
    const Lineup small1 = full({10, 5, {12, 11}, {10, 9}, {13, 12}, rows(1, 0, 1, 1, 1), rows(0, 0, 0, 2, 0)});
    const Lineup small2 = full({9, 6, {11, 11}, {10, 10}, {12, 12}, rows(0, 1, 1, 2, 1), rows(0, 0, 1, 0, 0)});
    std::vector<Usual> cases;
    SimParameters base;
    {
        Usual u{"OBF", a, z, base, {}};
        cases.push_back(u);
    }
    {
        Usual u{"OBF, extra time and shoot-out, misses", d, y, base, {}};
        u.params.extraTime = true;
        u.params.shootout = true;
        u.params.penaltyMissPercent = 15;
        cases.push_back(u);
    }
    {
        // 3, 40 and 400 bookings: the walk over the draws and, above its
        // limit, the alternating sum.
        Usual u{"OBF, many bookings", e, a, base, {{3}, {3}, {3}, {3}, {3}, {40}, {40}, {40}, {400}, {400}}};
        u.params.extraTime = true;
        cases.push_back(u);
    }
    {
        Usual u{"UN3", z, d, base, {}};
        u.params.obfRule = false;
        u.params.redCardRate = 300;
        cases.push_back(u);
    }
    {
        Usual u{"UN3, extra time and shoot-out", small1, small2, base, {}};
        u.params.obfRule = false;
        u.params.redCardRate = 400;
        u.params.extraTime = true;
        u.params.shootout = true;
        cases.push_back(u);
    }
    return cases;
}

TEST(ExactUsual, AgreesWithTheSimulatedMatch) {
    constexpr int kGames = 400000;
    for (const Usual& u : usualCases()) {
        setSimulationDefaults(simParameters, disciplineMatrix);
        clearAllLineupsAndStats();
        seedRandom(777);
        simParameters = u.params;
        team1(1) = u.one;
        team2(1) = u.two;
        const bool obf = u.params.obfRule;
        if (!u.matrixRows.empty()) {
            const int column = std::clamp<int>(u.one.hardness.total, 0, 10);
            for (int r = 1; r <= 10; ++r)
                disciplineMatrix.at(r, column) = static_cast<int16>(u.matrixRows[static_cast<std::size_t>(r) - 1][0]);
        }
        buildDrawTable(team1(1), obf);
        buildDrawTable(team2(1), obf);
        const ExactResult e = computeExact(team1(1), team2(1), simParameters, disciplineMatrix, {}).outcome;
        EXPECT_NEAR(e.win + e.draw + e.loss, 1.0, 1e-12) << u.name;

        PairingStats& rec = stats(1, 1);
        rec.chances1 = chanceCount(team1(1).rowValues, team2(1).rowValues, false);
        rec.chances2 = chanceCount(team2(1).rowValues, team1(1).rowValues, false);
        double squares1 = 0, squares2 = 0;
        for (int g = 0; g < kGames; ++g) {
            const std::int64_t before1 = rec.goals1, before2 = rec.goals2;
            playMatch(1, 1, obf);
            squares1 += static_cast<double>((rec.goals1 - before1) * (rec.goals1 - before1));
            squares2 += static_cast<double>((rec.goals2 - before2) * (rec.goals2 - before2));
        }
        auto share = [&](std::int32_t count, double p, const char* what) {
            const double sigma = std::sqrt(p * (1 - p) / kGames);
            EXPECT_NEAR(static_cast<double>(count) / kGames, p, 4.5 * sigma + 1e-12) << u.name << ": " << what;
        };
        share(rec.team1Wins, e.win, "wins");
        share(rec.draws, e.draw, "draws");
        share(rec.team2Wins, e.loss, "defeats");
        auto mean = [&](std::int64_t sum, double squares, double exact, const char* what) {
            const double m = static_cast<double>(sum) / kGames;
            const double sigma = std::sqrt((squares / kGames - m * m) / kGames);
            EXPECT_NEAR(m, exact, 4.5 * sigma + 1e-12) << u.name << ": " << what;
        };
        mean(rec.goals1, squares1, e.goals1, "goals of team 1");
        mean(rec.goals2, squares2, e.goals2, "goals of team 2");
    }
    setSimulationDefaults(simParameters, disciplineMatrix);
    clearAllLineupsAndStats();
    resetRandom();
}

// Under UN3 the rows' computation against the walk over every combination
// of sent-off players (components of both sides), on lineups of the usual
// size: keepers and sweepers that can go or not, extra time and the
// shoot-out on and off, misses, a keeper the penalty die cannot beat.
// One rule variant per test, so that the shards of a run share the work.
struct Un3Variant {
    const char* name;
    bool extraTime, shootout;
    int redCardRate, miss, penaltyDie;
};
constexpr Un3Variant kUn3Variants[] = {
    {"regular time", false, false, 300, 0, 40},
    {"extra time", true, false, 300, 0, 40},
    {"shoot-out only", false, true, 500, 0, 40},
    {"extra time and shoot-out, misses", true, true, 400, 20, 40},
    {"extra time and shoot-out, small penalty die", true, true, 250, 0, 9},
};

class ExactUn3Rows : public ::testing::TestWithParam<Un3Variant> {};

TEST_P(ExactUn3Rows, EqualTheComponentWalk) {
    const Un3Variant& v = GetParam();
    const Lineup pairs[][2] = {
        {full({9, 6, {11, 11}, {10, 10}, {12, 12}, rows(1, 1, 1, 2, 1), rows(0, 0, 1, 0, 0)}),
         full({8, 5, {10, 9}, {11, 10}, {13, 11}, rows(1, 1, 2, 1, 0), rows(0, 1, 0, 0, 2)})},
        {full({14, -1, {7, 7, 6}, {9, 9, 8}, {11, 10, 10}, rows(0, 0, 2, 1, 1), rows(0, 0, 2, 0, 2)}),
         full({12, 9, {9, 9}, {10, 10}, {13, 12, 12}, rows(1, 1, 2, 2, 2), rows(0, 2, 0, 0, 0)})},
        {full({3, 0, {20, 5}, {0, 15, 9}, {25}, rows(2, 0, 3, 0, 4), rows(0, 0, 0, 3, 0)}),
         full({0, 7, {4, 4, 4}, {18}, {9, 9}, rows(0, 3, 0, 2, 1), rows(1, 0, 0, 0, 0)})},
    };
    for (const auto& pair : pairs) {
        setSimulationDefaults(simParameters, disciplineMatrix);
        SimParameters params = simParameters;
        params.obfRule = false;
        params.extraTime = v.extraTime;
        params.shootout = v.shootout;
        params.redCardRate = static_cast<int16>(v.redCardRate);
        params.penaltyMissPercent = static_cast<int16>(v.miss);
        params.penaltyDie = static_cast<int16>(v.penaltyDie);
        Lineup a = pair[0], b = pair[1];
        buildDrawTable(a, false);
        buildDrawTable(b, false);
        const exact_detail::PairingFigures fr = byRows(a, b, params);
        const exact_detail::PairingFigures fw = byComponents(a, b, params);
        const ExactResult &rows = fr.outcome, &walk = fw.outcome;
        for (auto [x, y, what] : {std::tuple{rows.win, walk.win, "win"}, std::tuple{rows.draw, walk.draw, "draw"},
                                  std::tuple{rows.loss, walk.loss, "loss"},
                                  std::tuple{rows.goals1, walk.goals1, "goals1"},
                                  std::tuple{rows.goals2, walk.goals2, "goals2"},
                                  std::tuple{fr.level, fw.level, "level"},
                                  std::tuple{fr.shootout, fw.shootout, "shoot-out"}})
            EXPECT_NEAR(x, y, 1e-10) << v.name << ", " << what << ", keeper " << a.rowValues[kRowT];
    }
    setSimulationDefaults(simParameters, disciplineMatrix);
}

INSTANTIATE_TEST_SUITE_P(Variants, ExactUn3Rows, ::testing::ValuesIn(kUn3Variants));

// The walk keeps the contributions of its pairs of components and adds
// them to grids sized for all it kept; with fewer kept at once the grids
// grow between the batches and the sums are grouped otherwise, but the
// figures stay the same: both rules where the door takes the walk, every
// set of lanes, sides with many sent-off players.
TEST(ExactWalk, TheSameWhateverHowManyContributionsAreKeptAtOnce) {
    const Lineup one = full({12, 7, {9, 8, 8}, {10, 9}, {12, 11, 10}, rows(0, 1, 2, 1, 2), rows(0, 1, 0, 2, 0)});
    const Lineup two = full({10, -1, {8, 8, 7, 7}, {11, 10}, {13, 12}, rows(1, 0, 2, 1, 1), rows(1, 0, 0, 0, 1)});
    for (const bool obf : {true, false})
        for (const auto& [extraTime, shootout] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
            if (!obf && extraTime) continue;  // the rows' computation
            setSimulationDefaults(simParameters, disciplineMatrix);
            SimParameters params = simParameters;
            params.obfRule = obf;
            params.extraTime = extraTime;
            params.shootout = shootout;
            params.redCardRate = 200;
            const exact_detail::Rules r = exact_detail::rulesOf(params);
            Lineup a = one, b = two;
            buildDrawTable(a, obf);
            buildDrawTable(b, obf);
            exact_detail::WorkMeter m;
            const double all = std::numeric_limits<double>::infinity();
            const exact_detail::Side s1 = exact_detail::makeSide(a, r, disciplineMatrix, all, m);
            const exact_detail::Side s2 = exact_detail::makeSide(b, r, disciplineMatrix, all, m);
            // Under UN3 a side is one component of mixed rows; its sweepers
            // still give several contributions.
            if (obf) {
                ASSERT_GT(s1.components.size() * s2.components.size(), 20u);
            }
            const exact_detail::PairingFigures whole = exact_detail::computePairing(r, s1, s2, m);
            const std::string name = std::string(obf ? "OBF" : "UN3") + (extraTime ? ", extra time" : "") +
                                     (shootout ? ", shoot-out" : "");
            for (const std::size_t chunk : {1, 3, 50}) {
                exact_detail::WorkMeter mc;
                const exact_detail::PairingFigures f = exact_detail::computePairing(r, s1, s2, mc, chunk);
                ASSERT_FALSE(mc.stopped) << name;
                for (auto [x, y, what] : {std::tuple{f.outcome.win, whole.outcome.win, "win"},
                                          std::tuple{f.outcome.draw, whole.outcome.draw, "draw"},
                                          std::tuple{f.outcome.loss, whole.outcome.loss, "loss"},
                                          std::tuple{f.outcome.goals1, whole.outcome.goals1, "goals1"},
                                          std::tuple{f.outcome.goals2, whole.outcome.goals2, "goals2"},
                                          std::tuple{f.level, whole.level, "level"},
                                          std::tuple{f.shootout, whole.shootout, "shoot-out"}})
                    EXPECT_NEAR(x, y, 1e-12) << name << ", " << chunk << " at once, " << what;
            }
        }
    setSimulationDefaults(simParameters, disciplineMatrix);
}

}  // namespace
}  // namespace kb
