/*
 * Plays the simulated pairings in chunks on several threads and adds the chunks up so that the
 * outcome does not depend on which thread finishes first. runReportPlan builds a Run, whose work()
 * is the loop of each thread: it draws a chunk number from a shared counter, plays the chunk
 * without a lock and passes the result to add(). There the pairing's own mutex guards the merge in
 * chunk order and the decision to stop. The sums are read out once the threads have finished.
 */
#include "report/simrun.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "platform/threadpool.h"

namespace kb {

// The standard error of a share: 5000 of 10000 games give 100 * sqrt(0.25 / 10000) = 0.5 points.
double percentError(int64 count, int64 games) {
    if (games < 1) return 0.0;
    const double n = static_cast<double>(games);
    const double p = static_cast<double>(count) / n;
    return 100.0 * std::sqrt(std::max(0.0, p * (1.0 - p)) / n);
}

double averageError(int64 sum, int64 sumOfSquares, int64 games) {
    if (games < 2) return 0.0;
    // long double: the square of a sum of 10^12 games' goals exceeds what a
    // double holds exactly, and the difference below cancels.
    const long double n = static_cast<long double>(games);
    // Two games with 0 and 2 goals have sum 2 and squares 4: the variance is (4 - 4 / 2) / 1 = 2
    // and the error sqrt(2 / 2) = 1. The maximum with 0 keeps a rounding error from reaching the
    // square root as a negative number.
    const long double s = static_cast<long double>(sum);
    const long double squares = static_cast<long double>(sumOfSquares);
    const long double variance = std::max(0.0L, (squares - s * s / n) / (n - 1));
    return static_cast<double>(std::sqrt(variance / n));
}

double largestPercentError(const MatchTally& t) {
    return std::max({percentError(t.team1Wins, t.games), percentError(t.draws, t.games),
                     percentError(t.team2Wins, t.games)});
}

namespace {

// The games a pairing with these results so far needs for the precision
// (rounded up to whole chunks, within [played, limit]).
int64 gamesNeeded(const MatchTally& t, double precision, int64 limit) {
    // Needs at least one game played, as it divides by the count.
    const double n = static_cast<double>(t.games);
    double spread = 0.0;  // the largest p (1 - p)
    for (int64 count : {t.team1Wins, t.draws, t.team2Wins}) {
        const double p = static_cast<double>(count) / n;
        spread = std::max(spread, p * (1.0 - p));
    }
    // Solves 100 * sqrt(spread / n) = precision for n. A spread of 0.25 and a precision of 0.1
    // need 250000 games, which round up to 4 chunks, 262144 games. The comparison with the limit
    // comes before the cast, so a huge value is not converted to an integer.
    const double needed = spread * 1e4 / (precision * precision);
    if (needed >= static_cast<double>(limit)) return limit;
    int64 games = static_cast<int64>(std::ceil(needed));
    games = (games + kReportChunkGames - 1) / kReportChunkGames * kReportChunkGames;
    return std::clamp(games, t.games, limit);
}

// What one chunk played: its tally and, when counted, its scores.
struct ChunkResult {
    MatchTally tally;
    std::unique_ptr<ScoreCounts> scores;
};

// One pairing while the run goes on. Chunks are added to `sum` (and
// `scores`) in chunk order: one that finishes before an earlier one waits
// in `waiting`.
struct PairingRun {
    std::mutex lock;
    MatchTally sum;         // chunks 0..nextChunk-1
    std::unique_ptr<ScoreCounts> scores;
    int64 nextChunk = 0;
    std::map<int64, ChunkResult> waiting;
    std::atomic<bool> done{false};

    // Call with the lock held and only for chunk number nextChunk; a chunk has scores exactly when
    // the pairing does.
    void take(const ChunkResult& chunk) {
        sum += chunk.tally;
        if (chunk.scores) *scores += *chunk.scores;
        ++nextChunk;
    }
};

class Run {
public:
    Run(const ReportPlan& plan, const ProgressFunction& progress, bool countScores)
        : plan_(plan),
          progress_(progress),
          countScores_(countScores),
          chunks_((plan.games + kReportChunkGames - 1) / kReportChunkGames),
          count_(static_cast<int64>(plan.pairings.size())),
          pairings_(plan.pairings.size()),
          open_(count_) {
        for (std::size_t k = 0; k < plan.pairings.size(); ++k) {
            // A PairingRun holds a mutex and an atomic and can't be moved, hence the pointers.
            pairings_[k] = std::make_unique<PairingRun>();
            if (countScores) pairings_[k]->scores = std::make_unique<ScoreCounts>();
        }
    }

    int64 totalChunks() const { return chunks_ * count_; }

    // Takes chunks from the shared sequence until none is left. The
    // sequence runs round the pairings: chunk 0 of each, then chunk 1 of
    // each, and so on, so that all pairings advance together.
    void work(bool callingThread) {
        for (;;) {
            // With 3 pairings, item 7 is chunk 2 of pairing 1. Relaxed order is enough, since the
            // counter only hands out numbers and the results pass through the pairing's lock.
            const int64 item = next_.fetch_add(1, std::memory_order_relaxed);
            if (item >= totalChunks() || open_.load(std::memory_order_relaxed) == 0) return;
            const auto index = static_cast<std::size_t>(item % count_);
            const int64 chunk = item / count_;
            PairingRun& run = *pairings_[index];
            // Saves playing chunks for a decided pairing; add() checks again under the lock.
            if (run.done.load(std::memory_order_acquire)) continue;
            // The last chunk takes the rest: 100000 games make chunks of 65536 and 34464.
            const int64 games = std::min(kReportChunkGames, plan_.games - chunk * kReportChunkGames);
            RandomState random = chunkStream(plan_.seed, plan_.pairings[index].id, chunk);
            ChunkResult result;
            if (countScores_) result.scores = std::make_unique<ScoreCounts>();
            playMatches(plan_.pairings[index].setup, random, result.tally, games, result.scores.get());
            played_.fetch_add(games, std::memory_order_relaxed);
            add(run, chunk, std::move(result));
            if (callingThread && progress_) progress_(snapshot());
        }
    }

    std::vector<MatchTally> results() const {
        std::vector<MatchTally> out;
        out.reserve(pairings_.size());
        for (const auto& p : pairings_) out.push_back(p->sum);
        return out;
    }

    std::vector<ScoreCounts> scores() const {
        std::vector<ScoreCounts> out(pairings_.size());
        for (std::size_t k = 0; k < pairings_.size(); ++k)
            if (pairings_[k]->scores) out[k] += *pairings_[k]->scores;
        return out;
    }

private:
    void add(PairingRun& run, int64 chunk, ChunkResult result) {
        std::lock_guard<std::mutex> guard(run.lock);
        // The pairing may have been decided while this chunk was being played. Its games stay out
        // of the sum, though played_ has counted them.
        if (run.done.load(std::memory_order_relaxed)) return;
        if (chunk != run.nextChunk) {
            run.waiting.emplace(chunk, std::move(result));
            return;
        }
        run.take(result);
        for (;;) {
            // Tested after each single chunk, before a waiting one is added. If chunk 2 arrives
            // before chunk 1, it waits; once chunk 1 is in, the test comes first, and chunk 2 is
            // dropped if the precision is already met.
            if (run.nextChunk == chunks_ ||
                (plan_.precision > 0 && largestPercentError(run.sum) <= plan_.precision)) {
                run.waiting.clear();
                run.done.store(true, std::memory_order_release);
                open_.fetch_sub(1, std::memory_order_relaxed);
                return;
            }
            auto it = run.waiting.find(run.nextChunk);
            if (it == run.waiting.end()) return;
            run.take(it->second);
            run.waiting.erase(it);
        }
    }

    // Locks one pairing at a time, so the figures may come from slightly different moments. With a
    // precision, the games left are unknown (-1) while an open pairing still lacks its first
    // merged chunk.
    ReportProgress snapshot() {
        ReportProgress p;
        p.gamesDone = played_.load(std::memory_order_relaxed);
        p.gamesBound = plan_.games * count_;
        int64 left = 0;
        bool known = true;
        for (const auto& run : pairings_) {
            std::lock_guard<std::mutex> guard(run->lock);
            const MatchTally& t = run->sum;
            if (t.games > 0) p.largestError = std::max(p.largestError, largestPercentError(t));
            if (plan_.precision <= 0 || run->done.load(std::memory_order_relaxed)) continue;
            if (t.games == 0)
                known = false;
            else
                left += gamesNeeded(t, plan_.precision, plan_.games) - t.games;
        }
        if (plan_.precision <= 0)
            p.gamesLeft = p.gamesBound - p.gamesDone;
        else
            p.gamesLeft = known ? left : -1;
        return p;
    }

    const ReportPlan& plan_;
    const ProgressFunction& progress_;
    const bool countScores_;
    const int64 chunks_;  // per pairing
    const int64 count_;   // pairings
    std::vector<std::unique_ptr<PairingRun>> pairings_;
    std::atomic<int64> next_{0};
    std::atomic<int64> played_{0};
    // Initialised from count_, which must stay declared before it.
    std::atomic<int64> open_;  // pairings not yet done
};

}  // namespace

PlanTallies runReportPlan(const ReportPlan& plan, const ProgressFunction& progress,
                          std::vector<ScoreCounts>* scores) {
    // Leaves early with one empty tally per pairing; work() would otherwise have nothing to share
    // out.
    if (plan.pairings.empty() || plan.games < 1) {
        if (scores) *scores = std::vector<ScoreCounts>(plan.pairings.size());
        return {std::vector<MatchTally>(plan.pairings.size())};
    }
    Run run(plan, progress, scores != nullptr);
    // More threads than chunks would find nothing to do. On a failure *scores is left as it was.
    if (!platform::runOnThreads(std::min<int64>(std::max(plan.jobs, 1), run.totalChunks()),
                                [&run](bool callingThread) { run.work(callingThread); }))
        return {{}, false};
    if (scores) *scores = run.scores();
    return {run.results()};
}

}  // namespace kb
