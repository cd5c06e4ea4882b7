// The best-first branch and bound. Every node (a box of row values or a
// set of squad assignments) waits in one queue under its bound, the best
// first (equal bounds in the order the nodes were made). A batch takes the
// best nodes left and gathers the lineups they need: the bounds of their
// parts and the candidates of their leaves, together, so that the batch
// keeps several threads busy; a node whose bound has fallen below the
// list's threshold is dropped. The order of batches depends only on the
// values returned, so the result is the same for any number of threads.
#include <algorithm>
#include <cmath>
#include <queue>
#include <set>
#include <tuple>
#include <utility>
#include <variant>

#include "optimise/core.h"

namespace kb::optimise_detail {

bool ranksBefore(const Scored& a, const Scored& b) {
    if (a.value != b.value) return a.value > b.value;
    return a.key < b.key;
}

void TopList::offer(const Lineup& l, double value) {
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

double Evaluator::work() const { return settings.work ? settings.work() : static_cast<double>(count); }

std::vector<double> Evaluator::values(const std::vector<Lineup>& lineups) {
    std::vector<Lineup> fresh;
    std::vector<CandidateKey> keys;
    std::set<CandidateKey> asked;
    for (const Lineup& l : lineups) {
        const CandidateKey k = candidateKey(l);
        if (known.count(k) || !asked.insert(k).second) continue;
        keys.push_back(k);
        fresh.push_back(l);
    }
    const std::size_t batch = std::max<std::size_t>(1, settings.batchSize);
    for (std::size_t first = 0, n = 0; first < fresh.size(); first += n) {
        if (halted == StopReason::None && settings.stop && settings.stop()) halted = StopReason::Stopped;
        if (halted == StopReason::None && work() >= settings.budget) halted = StopReason::Budget;
        if (halted != StopReason::None) break;
        n = std::min(batch, fresh.size() - first);
        // Near the end of the budget no more than it is likely to cover.
        if (settings.workPerEvaluation > 0 && std::isfinite(settings.budget)) {
            const double left = std::ceil((settings.budget - work()) / settings.workPerEvaluation);
            n = std::min(n, static_cast<std::size_t>(std::max(1.0, left)));
        }
        std::vector<Lineup> part(fresh.begin() + static_cast<std::ptrdiff_t>(first),
                                 fresh.begin() + static_cast<std::ptrdiff_t>(first + n));
        std::vector<double> v(n, 0.0);
        objective(part, v);
        if (settings.discard && settings.discard()) {
            halted = StopReason::Stopped;
            break;
        }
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

namespace {

using Payload = std::variant<RowBox, SquadNode>;

struct Queued {
    double bound;
    std::uint64_t order;
    std::size_t node;  // index into Tree::nodes
    bool evaluated;    // false: bound inherited from a node that dominates it
};

struct LaterInQueue {
    bool operator()(const Queued& a, const Queued& b) const {
        if (a.bound != b.bound) return a.bound < b.bound;
        return a.order > b.order;
    }
};

constexpr std::size_t kNoNode = static_cast<std::size_t>(-1);

// Lineups a node needs evaluated: its bound lineups, or, for a leaf, its
// candidates.
struct Job {
    std::size_t node;
    std::vector<Lineup> lineups;
    bool leaf = false;    // the lineups are candidates, to be offered
    bool expand = true;   // queued for splitting once bounded
    double inherited = std::numeric_limits<double>::infinity();
    std::size_t parent = kNoNode;
};

// Enough lineups in one batch to keep the threads of a large machine busy.
constexpr std::size_t kBatchLineups = 48;

struct Tree {
    const SearchSpace& space;
    Evaluator& eval;
    TopList& list;
    std::vector<Payload> nodes;
    std::vector<char> split;  // per node: its parts are made
    // The dive: besides the best nodes, each batch splits the best part of
    // the node the dive split last, so that whole lineups, and with them a
    // threshold to prune by, come early.
    std::size_t dive = kNoNode, diveFrom = kNoNode;
    double diveBound = kNone;
    std::priority_queue<Queued, std::vector<Queued>, LaterInQueue> queue;
    std::uint64_t made = 0;
    std::set<std::tuple<int, int, Structure>> rootsMade;  // squad: hardness, keeper, structure

    std::size_t add(Payload p) {
        nodes.push_back(std::move(p));
        split.push_back(0);
        return nodes.size() - 1;
    }
    void push(std::size_t node, double bound, bool evaluated) { queue.push({bound, made++, node, evaluated}); }
    bool worthIt(double bound) const { return bound >= list.threshold() - kTieTolerance; }

    // ---- Boxes of row values ----
    Job boxJob(const RowBox& box) {
        Job j{add(box), {}};
        if (countRowPoints(space, box) <= eval.settings.leafSize) {
            j.leaf = true;
            j.expand = false;
            forEachRowPoint(space, box, [&](const RowPoint& p) { j.lineups.push_back(candidateAtRowPoint(space, p)); });
            return j;
        }
        for (const RowCounts& c : rowCountsIn(space, box)) j.lineups.push_back(lineupWithCounts(space, box.high, c));
        return j;
    }
    void splitBox(const RowBox& box, std::vector<Job>& jobs) {
        int r = 0;
        for (int k = 1; k < 5; ++k)
            if (box.high[k] - box.low[k] > box.high[r] - box.low[r]) r = k;
        const int mid = (box.low[r] + box.high[r]) / 2;
        RowBox child[2] = {box, box};
        child[0].high[r] = mid;
        child[1].low[r] = mid + 1;
        for (RowBox& c : child)
            if (tightenBox(c, space.total) && countRowPoints(space, c) > 0) jobs.push_back(boxJob(c));
    }

    // ---- Squad assignments ----
    bool rowsCanFit(const SquadNode& n) const {
        std::array<int, 4> least{}, most{};
        rowValueRange(space.squad, n, least, most);
        for (int p = 0; p < 4; ++p)
            if (most[static_cast<std::size_t>(p)] < space.low[p + 1] || least[static_cast<std::size_t>(p)] > space.high[p + 1])
                return false;
        // Balance: no outfield row more than three times another.
        if (space.balanced)
            for (int i = 1; i < 4; ++i)
                for (int j = 1; j < 4; ++j)
                    if (3 * most[static_cast<std::size_t>(i)] < least[static_cast<std::size_t>(j)]) return false;
        return true;
    }
    // A root's bound is needed also where no lineup of it fits the row
    // bounds: the roots it dominates wait under it.
    Job squadJob(SquadNode n, double inherited = std::numeric_limits<double>::infinity()) {  // a copy: add() moves nodes
        const bool complete = isComplete(n);
        Job j{add(n), {boundLineup(space.squad, n)}, false, false, inherited};
        j.leaf = complete && withinSpace(space, j.lineups.front());
        j.expand = !complete && rowsCanFit(n);
        return j;
    }
    void splitSquad(const SquadNode& n, std::vector<Job>& jobs) {
        for (const SquadNode& c : splitNode(space.squad, n))
            if (rowsCanFit(c)) jobs.push_back(squadJob(c));
    }
    // A root with a worse keeper or one player fewer is dominated by this
    // one: it waits under this one's bound until it is reached.
    void addDominatedRoots(SquadNode n, double bound) {  // a copy: add() may move the nodes
        auto lazily = [&](SquadNode c) {
            if (!structureFits(space.squad, c.counts, space.squad.hardness[c.hardness])) return;
            if (!rootsMade.insert({c.hardness, c.keeper, c.counts}).second) return;
            push(add(c), bound, false);
        };
        if (n.keeper + 1u < space.squad.keepers.size()) {
            SquadNode c = n;
            ++c.keeper;
            lazily(c);
        }
        for (int p = 0; p < 4; ++p)
            if (n.counts[static_cast<std::size_t>(p)] > 0) {
                SquadNode c = n;
                --c.counts[static_cast<std::size_t>(p)];
                lazily(c);
            }
    }
    std::vector<Job> squadRoots() {
        std::vector<Job> jobs;
        const Squad& q = space.squad;
        for (std::size_t h = 0; h < q.hardness.size(); ++h)
            for (const Structure& s : squadStructures(q)) {
                if (!isLargest(q, s) || !structureFits(q, s, q.hardness[h])) continue;
                SquadNode n;
                n.hardness = static_cast<std::uint16_t>(h);
                n.counts = s;
                rootsMade.insert({n.hardness, 0, s});
                jobs.push_back(squadJob(n));
            }
        return jobs;
    }

    bool isSquad() const { return space.mode == VaryMode::Players; }

    // Evaluates the jobs and queues (or offers) what they found.
    void settle(const std::vector<Job>& jobs) {
        std::size_t bestAny = kNoNode, bestOwn = kNoNode;
        double anyBound = kNone, ownBound = kNone;
        std::vector<Lineup> all;
        for (const Job& j : jobs) all.insert(all.end(), j.lineups.begin(), j.lineups.end());
        const std::vector<double> v = eval.values(all);
        std::size_t at = 0;
        for (const Job& j : jobs) {
            double bound = kNone;
            for (const Lineup& l : j.lineups) {
                const double x = v[at++];
                bound = std::max(bound, x);
                if (j.leaf && x != kNone) list.offer(l, x);
            }
            if (eval.halted != StopReason::None) continue;
            bound = std::min(bound, j.inherited);
            if (const SquadNode* n = std::get_if<SquadNode>(&nodes[j.node]); n && n->placed == 0 && bound != kNone)
                addDominatedRoots(SquadNode(*n), bound);  // a copy: adding nodes moves them
            if (!j.expand || bound == kNone) continue;
            push(j.node, bound, true);
            if (bound > anyBound) std::tie(bestAny, anyBound) = std::pair{j.node, bound};
            if (j.parent == diveFrom && bound > ownBound) std::tie(bestOwn, ownBound) = std::pair{j.node, bound};
        }
        if (bestOwn != kNoNode)
            std::tie(dive, diveBound) = std::pair{bestOwn, ownBound};
        else if (bestAny != kNoNode)
            std::tie(dive, diveBound) = std::pair{bestAny, anyBound};
        else
            dive = kNoNode;
    }

    void splitInto(std::size_t node, std::vector<Job>& jobs) {
        split[node] = 1;
        const std::size_t before = jobs.size();
        if (const RowBox* b = std::get_if<RowBox>(&nodes[node]))
            splitBox(*b, jobs);
        else
            splitSquad(std::get<SquadNode>(nodes[node]), jobs);
        for (std::size_t i = before; i < jobs.size(); ++i) jobs[i].parent = node;
    }

    // Takes the best nodes left into one batch of jobs; false when none is
    // worth a look.
    bool nextJobs(std::vector<Job>& jobs) {
        diveFrom = kNoNode;
        if (dive != kNoNode && !split[dive] && worthIt(diveBound)) {
            splitInto(dive, jobs);
            diveFrom = dive;
        }
        std::size_t lineups = 0;
        for (const Job& j : jobs) lineups += j.lineups.size();
        while (!queue.empty() && lineups < kBatchLineups) {
            const Queued q = queue.top();
            if (!worthIt(q.bound)) break;
            queue.pop();
            if (q.evaluated && split[q.node]) continue;
            const std::size_t before = jobs.size();
            if (!q.evaluated)
                jobs.push_back(squadJob(std::get<SquadNode>(nodes[q.node]), q.bound));
            else
                splitInto(q.node, jobs);
            for (std::size_t i = before; i < jobs.size(); ++i) lineups += jobs[i].lineups.size();
        }
        return !jobs.empty();
    }

    bool run() {
        std::vector<Job> first;
        if (isSquad())
            first = squadRoots();
        else if (countRowPoints(space, wholeBox(space)) > 0)
            first.push_back(boxJob(wholeBox(space)));
        settle(first);
        std::vector<Job> jobs;
        while (eval.halted == StopReason::None && nextJobs(jobs)) {
            settle(jobs);
            jobs.clear();
        }
        return eval.halted == StopReason::None;
    }
};

}  // namespace

bool branchAndBound(const SearchSpace& space, Evaluator& eval, TopList& list) {
    Tree t{space, eval, list, {}, {}, kNoNode, kNoNode, kNone, {}, 0, {}};
    return t.run();
}

}  // namespace kb::optimise_detail
