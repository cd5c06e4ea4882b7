// The usual lineups and an exact objective with a memo, for the optimiser's
// tests: every lineup is computed once per fixture, however many searches
// ask for it.
#pragma once

#include <algorithm>
#include <map>
#include <gtest/gtest.h>
#include <vector>

#include "optimise/objective.h"
#include "optimise/search.h"
#include "optimise/space.h"
#include "sim/sim.h"
#include "support/lineup_figures.h"

namespace kb::test {

// k counts from 1: 1 is lineup a, 6 is lineup x. It is not checked.
inline Lineup usual(int k) { return support::build(support::kUsualFigures[k - 1]); }

// Sets the program's own simParameters and matrix to their defaults on the way, and returns a copy
// of the matrix.
inline DisciplineMatrix defaultMatrix() {
    setSimulationDefaults(simParameters, disciplineMatrix);
    return disciplineMatrix;
}

// The shootout goes with extra time; the other parameters keep their defaults.
inline SimParameters rules(bool obf, bool extraTime) {
    SimParameters p;
    p.obfRule = obf;
    p.extraTime = extraTime;
    p.shootout = extraTime;
    return p;
}

// Outcomes of candidates against fixed opponents, each computed once.
struct MemoOutcomes {
    Opposition opposition;
    // Valid for this opposition only, so the opposition must not change once something is stored.
    std::map<CandidateKey, std::vector<Outcome>> known;
    int computed = 0;

    // The reference stays good while later lineups are added, since a std::map does not move its
    // elements. There is no lock, so only one thread may call this.
    const std::vector<Outcome>& of(const Lineup& l) {
        const CandidateKey k = candidateKey(l);
        auto it = known.find(k);
        if (it == known.end()) {
            ++computed;
            it = known.emplace(k, evaluateOutcomes(l, opposition)).first;
        }
        return it->second;
    }
    // Holds a pointer to this memo, which must outlive the objective and stay where it is.
    // Objectives of different kinds share the stored outcomes.
    BatchObjective objective(ObjectiveKind kind, PointsRule rule = {}) {
        return serialObjective([this, kind, rule](const Lineup& l) { return objectiveValue(kind, of(l), rule); });
    }
};

inline MemoOutcomes memoAgainst(const std::vector<int>& opponents, const SimParameters& p, bool asTeam2 = false) {
    std::vector<Lineup> ls;
    for (int k : opponents) ls.push_back(usual(k));
    return MemoOutcomes{makeOpposition(ls, p, defaultMatrix(), asTeam2), {}, 0};
}

// Every feasible candidate, ranked by the objective and then by the key.
inline std::vector<std::pair<double, CandidateKey>> exhaustiveRanking(const SearchSpace& space, const BatchObjective& f) {
    std::vector<Lineup> all;
    forEachCandidate(space, [&](const Lineup& l) { all.push_back(l); });
    std::vector<double> v(all.size());
    // The values are sized beforehand and match the lineups by index.
    f(all, v);
    std::vector<std::pair<double, CandidateKey>> ranked;
    for (std::size_t i = 0; i < all.size(); ++i) ranked.push_back({v[i], candidateKey(all[i])});
    // Equal values are ordered by the smaller key, which makes every rank definite; the search has
    // to break ties the same way.
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    return ranked;
}

inline void expectSameTop(const SearchResult& r, const std::vector<std::pair<double, CandidateKey>>& ranked, int top,
                   const char* what) {
    // A space with fewer candidates than asked for gives a shorter list.
    ASSERT_EQ(r.best.size(), std::min<std::size_t>(static_cast<std::size_t>(top), ranked.size())) << what;
    for (std::size_t i = 0; i < r.best.size(); ++i) {
        EXPECT_EQ(candidateKey(r.best[i].lineup), ranked[i].second) << what << " rank " << i + 1;
        // Exact equality is fair, because both sides take their numbers from the same memo.
        EXPECT_EQ(r.best[i].objective, ranked[i].first) << what << " rank " << i + 1;
    }
}

}  // namespace kb::test
