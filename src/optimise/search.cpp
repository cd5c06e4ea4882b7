#include "optimise/search.h"

#include <algorithm>
#include <limits>
#include <map>

namespace kb {

namespace {

constexpr double kNone = -std::numeric_limits<double>::infinity();

struct Scored {
    CandidateKey key;
    double value;
};

// a before b: the higher objective, then the smaller key.
bool ranksBefore(const Scored& a, const Scored& b) {
    if (a.value != b.value) return a.value > b.value;
    return a.key < b.key;
}

// The best `top` candidates seen so far.
struct TopList {
    std::size_t top;
    std::vector<RankedLineup> entries;
    std::vector<Scored> scores;

    void offer(const Lineup& l, double value) {
        const Scored s{candidateKey(l), value};
        for (const Scored& e : scores)
            if (e.key == s.key) return;
        auto at = std::find_if(scores.begin(), scores.end(), [&](const Scored& e) { return ranksBefore(s, e); });
        if (at == scores.end() && scores.size() >= top) return;
        const auto i = at - scores.begin();
        scores.insert(at, s);
        entries.insert(entries.begin() + i, RankedLineup{l, value});
        if (scores.size() > top) {
            scores.pop_back();
            entries.pop_back();
        }
    }
    // What a candidate must beat to enter the list.
    double threshold() const { return scores.size() < top ? kNone : scores.back().value; }
};

// Hands lineups to the objective in fixed batches and remembers values.
struct Evaluator {
    const BatchObjective& objective;
    std::size_t batchSize;
    bool remember;  // keep the values (an exhaustive search meets each lineup once)
    const std::function<bool()>& stop;
    std::map<CandidateKey, double> known;
    std::int64_t count = 0;
    bool halted = false;  // by the stop hook: every later lineup counts as none

    std::vector<double> values(const std::vector<Lineup>& lineups) {
        std::vector<Lineup> fresh;
        std::vector<CandidateKey> keys;
        for (const Lineup& l : lineups) {
            const CandidateKey k = candidateKey(l);
            if (known.count(k) || std::find(keys.begin(), keys.end(), k) != keys.end()) continue;
            keys.push_back(k);
            fresh.push_back(l);
        }
        for (std::size_t first = 0; first < fresh.size(); first += batchSize) {
            halted = halted || (stop && stop());
            if (halted) break;
            const std::size_t n = std::min(batchSize, fresh.size() - first);
            std::vector<Lineup> batch(fresh.begin() + static_cast<std::ptrdiff_t>(first),
                                      fresh.begin() + static_cast<std::ptrdiff_t>(first + n));
            std::vector<double> v(n, 0.0);
            objective(batch, v);
            count += static_cast<std::int64_t>(n);
            for (std::size_t i = 0; i < n; ++i) known[keys[first + i]] = v[i];
        }
        std::vector<double> out;
        out.reserve(lineups.size());
        for (const Lineup& l : lineups) {
            const auto it = known.find(candidateKey(l));
            out.push_back(it == known.end() ? kNone : it->second);
        }
        if (!remember) known.clear();
        return out;
    }
};

struct Search {
    const SearchSpace& space;
    const SearchSettings& settings;
    Evaluator eval;
    TopList list;
    std::int64_t maxEvaluations;
    bool stopped = false;
    double pendingBound = kNone;  // the highest bound left unexplored

    // Evaluates feasible candidates and offers them to the list.
    std::vector<double> score(const std::vector<Lineup>& candidates) {
        std::vector<double> v = eval.values(candidates);
        for (std::size_t i = 0; i < candidates.size(); ++i)
            if (v[i] != kNone) list.offer(candidates[i], v[i]);
        return v;
    }

    void exhaustive();
    void climbPlayers();
    RowPoint start() const;
    void climb(RowPoint from);
    void visit(RowBox box);
    std::vector<RowPoint> moves(const RowPoint& p, int step) const;
};

void Search::exhaustive() {
    if (space.mode == VaryMode::Players) {
        const std::vector<Lineup> all = playerCandidates(space);
        for (std::size_t first = 0; first < all.size() && !eval.halted; first += settings.batchSize)
            score(std::vector<Lineup>(
                all.begin() + static_cast<std::ptrdiff_t>(first),
                all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), first + settings.batchSize))));
        return;
    }
    std::vector<Lineup> batch;
    forEachRowPoint(space, wholeBox(space), [&](const RowPoint& p) {
        if (eval.halted) return;
        batch.push_back(candidateAtRowPoint(space, p));
        if (batch.size() == settings.batchSize) {
            score(batch);
            batch.clear();
        }
    });
    score(batch);
}

// The given lineup's row values where they are feasible, else the first
// feasible point.
RowPoint Search::start() const {
    const RowPoint own = rowPointOf(space.base);
    if (feasibleRowPoint(space, own)) return own;
    RowPoint first = own;
    bool found = false;
    forEachRowPoint(space, wholeBox(space), [&](const RowPoint& p) {
        if (!found) first = p;
        found = true;
    });
    return first;
}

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
                if (bestMove < 0 || ranksBefore(s, best)) {
                    best = s;
                    bestMove = static_cast<int>(i);
                }
            }
            if (eval.halted) return;
            if (bestMove < 0 || best.value <= here.value) break;
            here = best;
            at = next[static_cast<std::size_t>(bestMove)];
        }
    }
}

// Players: the best neighbour while it improves, from the given lineup (or
// the first candidate where it is none).
void Search::climbPlayers() {
    Lineup at;
    if (!asPlayerCandidate(space, space.base, at)) {
        const std::vector<Lineup> all = playerCandidates(space);
        if (all.empty()) return;
        at = all.front();
    }
    double value = score({at})[0];
    for (;;) {
        const std::vector<Lineup> next = playerNeighbours(space, at);
        const std::vector<double> v = score(next);
        if (eval.halted) return;
        std::size_t best = next.size();
        for (std::size_t i = 0; i < next.size(); ++i)
            if (v[i] > value && (best == next.size() || v[i] > v[best])) best = i;
        if (best == next.size()) return;
        at = next[best];
        value = v[best];
    }
}

// The widest row of a box (the first of equal widths).
int widestRow(const RowBox& b) {
    int best = 0;
    for (int r = 1; r < 5; ++r)
        if (b.high[r] - b.low[r] > b.high[best] - b.low[best]) best = r;
    return best;
}

void Search::visit(RowBox box) {
    if (stopped || eval.halted) return;
    const std::int64_t n = countRowPoints(space, box);
    if (n == 0) return;
    if (n <= settings.leafSize) {
        std::vector<Lineup> points;
        forEachRowPoint(space, box, [&](const RowPoint& p) { points.push_back(candidateAtRowPoint(space, p)); });
        score(points);
        return;
    }
    const int r = widestRow(box);
    const int mid = (box.low[r] + box.high[r]) / 2;
    RowBox child[2] = {box, box};
    child[0].high[r] = mid;
    child[1].low[r] = mid + 1;
    std::vector<RowBox> parts;
    for (RowBox& c : child)
        if (tightenBox(c, space.total)) parts.push_back(c);
    std::vector<Lineup> corners;
    for (const RowBox& c : parts) corners.push_back(candidateAtRowPoint(space, c.high));
    const std::vector<double> v = eval.values(corners);
    std::vector<std::size_t> order(parts.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return v[a] > v[b]; });
    for (std::size_t i : order) {
        const double bound = v[i] + settings.margin;
        if (eval.halted) return;
        if (bound < list.threshold()) continue;
        if (stopped || eval.count >= maxEvaluations) {
            stopped = true;
            pendingBound = std::max(pendingBound, bound);
            continue;
        }
        visit(parts[i]);
    }
}

bool fitsBudget(const SearchSettings& s, std::int64_t feasible) {
    return static_cast<double>(feasible) * s.secondsPerEvaluation <= s.budgetSeconds;
}

}  // namespace

BatchObjective serialObjective(std::function<double(const Lineup&)> objective) {
    return [objective](const std::vector<Lineup>& batch, std::vector<double>& values) {
        for (std::size_t i = 0; i < batch.size(); ++i) values[i] = objective(batch[i]);
    };
}

BoundTouches boundTouches(const SearchSpace& space, const Lineup& l) {
    BoundTouches t;
    const RowPoint p = rowPointOf(l);
    const bool pinned = space.mode == VaryMode::Vms;
    for (int r = pinned ? 2 : 0; r < 5; ++r) {
        t.low[r] = p[r] == space.low[r];
        t.high[r] = p[r] == space.high[r];
    }
    if (space.balanced) {
        const auto [lo, hi] = std::minmax({p[2], p[3], p[4]});
        t.balance = 3 * (lo - 1) < hi + 1;
    }
    return t;
}

SearchResult runSearch(const SearchSpace& space, const BatchObjective& objective, const SearchSettings& settings) {
    SearchResult result;
    result.feasible = countCandidates(space);
    const bool players = space.mode == VaryMode::Players;
    const bool exhaustive = settings.method == SearchMethod::Exhaustive ||
                            (settings.method == SearchMethod::Auto && fitsBudget(settings, result.feasible));
    Search s{space, settings,
             Evaluator{objective, std::max<std::size_t>(1, settings.batchSize), !exhaustive, settings.stop, {}},
             TopList{static_cast<std::size_t>(std::max(1, settings.top)), {}, {}},
             std::numeric_limits<std::int64_t>::max()};
    if (exhaustive) {
        s.exhaustive();
    } else if (players) {
        s.climbPlayers();
    } else {
        if (settings.secondsPerEvaluation > 0)
            s.maxEvaluations = static_cast<std::int64_t>(settings.budgetSeconds / settings.secondsPerEvaluation);
        if (result.feasible > 0) {
            s.climb(s.start());
            s.visit(wholeBox(space));
        }
    }
    result.best = s.list.entries;
    result.evaluations = s.eval.count;
    result.exhaustive = exhaustive;
    result.certified = exhaustive || (!players && !s.stopped);
    result.gap = exhaustive || players ? 0.0 : settings.margin;
    if (s.stopped && !result.best.empty())
        result.gap = std::max(settings.margin, s.pendingBound - result.best.front().objective);
    if (s.eval.halted) {
        result.interrupted = true;
        result.certified = false;
        result.gap = std::numeric_limits<double>::infinity();  // nothing is known of what was left
    }
    if (!result.best.empty()) result.touches = boundTouches(space, result.best.front().lineup);
    return result;
}

}  // namespace kb
