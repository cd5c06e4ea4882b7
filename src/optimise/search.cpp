/*
 * Chooses how to search a space and carries the search through to a ranked result. runSearch sets
 * the candidate count times the work per evaluation against the budget, then enumerates, branches
 * and bounds, or climbs hills. Each way shares one Evaluator, which holds the halt reason and the
 * count, and one TopList, from which the result is read at the end. The loops here look at the
 * halt reason after a batch and return without using its values.
 */
#include "optimise/search.h"

#include <algorithm>
#include <limits>
#include <map>

#include "optimise/core.h"

namespace kb {

namespace {

using namespace optimise_detail;

struct Search {
    const SearchSpace& space;
    const SearchSettings& settings;
    Evaluator eval;
    TopList list;

    // Evaluates feasible candidates and offers them to the list.
    std::vector<double> score(const std::vector<Lineup>& candidates) {
        // A value of kNone goes back to the caller but is not offered to the list.
        std::vector<double> v = eval.values(candidates);
        for (std::size_t i = 0; i < candidates.size(); ++i)
            if (v[i] != kNone) list.offer(candidates[i], v[i]);
        return v;
    }

    void exhaustive();
    void climbPlayers(Lineup from);
    RowPoint start() const;
    void climb(RowPoint from);
    void climbFromSeveralStarts();
    std::vector<RowPoint> moves(const RowPoint& p, int step) const;
};

void Search::exhaustive() {
    std::vector<Lineup> batch;
    // forEachCandidate has no way to break off, so after a halt the remaining lineups are visited
    // but ignored.
    auto add = [&](const Lineup& l) {
        if (eval.halted != StopReason::None) return;
        batch.push_back(l);
        if (batch.size() == settings.batchSize) {
            score(batch);
            batch.clear();
        }
    };
    forEachCandidate(space, add);
    // The last, shorter batch. After a halt it is empty, because the batch was cleared right after
    // the score call that halted.
    score(batch);
}

// The given lineup's row values where they are feasible, else the first
// feasible point.
RowPoint Search::start() const {
    const RowPoint own = rowPointOf(space.base);
    if (feasibleRowPoint(space, own)) return own;
    RowPoint first = own;
    bool found = false;
    // The walk cannot be left early, so the flag keeps the first point. If there is none, the
    // base's own point is returned and climb rejects it.
    forEachRowPoint(space, wholeBox(space), [&](const RowPoint& p) {
        if (!found) first = p;
        found = true;
    });
    return first;
}

// Each move takes `step` points from row i and gives them to row j, so the total stays fixed. That
// makes at most 20 neighbours, or 6 in Vms mode, where T and A are pinned.
std::vector<RowPoint> Search::moves(const RowPoint& p, int step) const {
    const int from = space.mode == VaryMode::Vms ? 2 : 0;
    std::vector<RowPoint> out;
    for (int i = from; i < 5; ++i)
        for (int j = from; j < 5; ++j) {
            if (i == j) continue;
            RowPoint q = p;
            q[i] -= step;
            q[j] += step;
            if (feasibleRowPoint(space, q)) out.push_back(q);
        }
    return out;
}

// Hill climbing: the best move of the current step while it improves,
// then the next smaller step.
void Search::climb(RowPoint at) {
    if (!feasibleRowPoint(space, at)) return;
    Scored here{candidateKey(candidateAtRowPoint(space, at)), score({candidateAtRowPoint(space, at)})[0]};
    for (int step : {16, 8, 4, 2, 1}) {
        for (;;) {
            const std::vector<RowPoint> next = moves(at, step);
            std::vector<Lineup> lineups;
            for (const RowPoint& q : next) lineups.push_back(candidateAtRowPoint(space, q));
            const std::vector<double> v = score(lineups);
            int bestMove = -1;
            Scored best = here;
            for (std::size_t i = 0; i < next.size(); ++i) {
                const Scored s{candidateKey(lineups[i]), v[i]};
                // The first neighbour is taken even if it is worse than `here`, so `best` ends as
                // the best neighbour and the test against the present value comes afterwards.
                if (bestMove < 0 || ranksBefore(s, best)) {
                    best = s;
                    bestMove = static_cast<int>(i);
                }
            }
            if (eval.halted != StopReason::None) return;
            // Only a strictly higher value moves the climb. Moves can be undone by their opposite,
            // so accepting equal values could go back and forth without end.
            if (bestMove < 0 || best.value <= here.value) break;
            here = best;
            at = next[static_cast<std::size_t>(bestMove)];
        }
    }
}

// Players: the best neighbour while it improves.
void Search::climbPlayers(Lineup at) {
    double value = score({at})[0];
    for (;;) {
        const std::vector<Lineup> next = playerNeighbours(space, at);
        const std::vector<double> v = score(next);
        if (eval.halted != StopReason::None) return;
        std::size_t best = next.size();
        // Strict comparisons again: the value rises with every move, and among equal neighbours
        // the one with the smaller candidate key wins, since playerNeighbours returns them in key
        // order.
        for (std::size_t i = 0; i < next.size(); ++i)
            if (v[i] > value && (best == next.size() || v[i] > v[best])) best = i;
        if (best == next.size()) return;
        at = next[best];
        value = v[best];
    }
}

// Hill climbing from the given lineup and from spread starts: for row
// values the middle of the space and its first point; for players lineups
// of the best players in a few structures.
void Search::climbFromSeveralStarts() {
    if (space.mode == VaryMode::Players) {
        std::vector<Lineup> starts;
        Lineup own;
        if (asPlayerCandidate(space, space.base, own)) starts.push_back(own);
        for (const Lineup& l : spreadPlayerLineups(space)) starts.push_back(l);
        for (const Lineup& l : starts) climbPlayers(l);
        return;
    }
    climb(start());
    RowPoint first{}, middle{};
    // The middle is the point at index count / 2 in the order of forEachRowPoint: with 7 points it
    // is the fourth visited. With a single point, middle and first are the same.
    std::int64_t n = 0, half = countRowPoints(space, wholeBox(space)) / 2;
    forEachRowPoint(space, wholeBox(space), [&](const RowPoint& p) {
        if (n == 0) first = p;
        if (n == half) middle = p;
        ++n;
    });
    climb(middle);
    climb(first);
}

}  // namespace

// The function is copied into the returned objective; whatever it captured by reference must live
// as long as that objective.
BatchObjective serialObjective(std::function<double(const Lineup&)> objective) {
    return [objective](const std::vector<Lineup>& batch, std::vector<double>& values) {
        for (std::size_t i = 0; i < batch.size(); ++i) values[i] = objective(batch[i]);
    };
}

BoundTouches boundTouches(const SearchSpace& space, const Lineup& l) {
    BoundTouches t;
    const RowPoint p = rowPointOf(l);
    const bool pinned = space.mode == VaryMode::Vms;
    // Pinned rows would touch both their ends in every lineup, so in Vms mode the flags of T and A
    // stay false.
    for (int r = pinned ? 2 : 0; r < 5; ++r) {
        t.low[r] = p[r] == space.low[r];
        t.high[r] = p[r] == space.high[r];
    }
    if (space.balanced) {
        const auto [lo, hi] = std::minmax({p[2], p[3], p[4]});
        // The weakest row less one point, tripled, against the strongest plus one. V 5, M 9, S 14
        // gives 12 < 15 and touches; with V 6 it is 15 < 15 and does not.
        t.balance = 3 * (lo - 1) < hi + 1;
    }
    return t;
}

SearchResult runSearch(const SearchSpace& space, const BatchObjective& objective, const SearchSettings& settings) {
    SearchResult result;
    result.feasible = countCandidates(space, &result.feasibleExact);
    // An infinite budget or a work of 0 per evaluation fits any space. Where the count is only an
    // upper limit, a space that would fit may be judged too large.
    const bool fits = static_cast<double>(result.feasible) * settings.workPerEvaluation <= settings.budget;
    // The hardness has no bound: a hardness search is always an enumeration.
    const bool bounded = settings.boundsHold && space.mode != VaryMode::Hardness;
    // Hill climbing remains for one case: method Auto, too many candidates for the budget, bounds
    // that do not hold, and a mode other than Hardness. A requested branch and bound whose bounds
    // do not hold becomes an enumeration, whatever its size.
    SearchWay way = SearchWay::BranchAndBound;
    if (settings.method == SearchMethod::Exhaustive || (settings.method == SearchMethod::Auto && fits))
        way = SearchWay::Exhaustive;
    else if (!bounded)
        way = fits || space.mode == VaryMode::Hardness || settings.method != SearchMethod::Auto
                  ? SearchWay::Exhaustive
                  : SearchWay::HillClimbing;
    Search s{space, settings, Evaluator{objective, settings, way != SearchWay::Exhaustive, {}},
             TopList{static_cast<std::size_t>(std::max(1, settings.top)), {}, {}}};
    // Stays false for hill climbing, so its result is neither exhaustive nor certified even when
    // it was not halted.
    bool completed = false;
    result.way = way;
    if (way == SearchWay::HillClimbing) {
        if (result.feasible > 0) s.climbFromSeveralStarts();
    } else if (way == SearchWay::Exhaustive) {
        s.exhaustive();
        completed = s.eval.halted == StopReason::None;
    } else {
        // The given lineup first, as the space forms it: a stopped search
        // has at least that, and the bounds a threshold from the start.
        Lineup own = candidateAtRowPoint(space, rowPointOf(space.base));
        // In Players mode asPlayerCandidate overwrites `own` with the lineup rebuilt from its
        // places; in the row modes the lineup formed above is kept and only its row values are
        // tested.
        const bool isOwn = space.mode == VaryMode::Players ? asPlayerCandidate(space, space.base, own)
                                                           : feasibleRowPoint(space, rowPointOf(space.base));
        if (isOwn) s.score({own});
        completed = branchAndBound(space, s.eval, s.list) && s.eval.halted == StopReason::None;
    }
    result.best = s.list.entries;
    result.evaluations = s.eval.count;
    result.exhaustive = result.way == SearchWay::Exhaustive && completed;
    result.certified = completed;
    result.stopped = s.eval.halted;
    result.interrupted = s.eval.halted == StopReason::Stopped;
    // With an empty list there is no lineup to compare with the bounds, and the flags stay false.
    if (!result.best.empty()) result.touches = boundTouches(space, result.best.front().lineup);
    return result;
}

}  // namespace kb
