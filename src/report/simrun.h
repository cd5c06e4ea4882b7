// The report's simulation on every core: the games of each pairing are cut
// into chunks of kReportChunkGames (the last one shorter, so that exactly the
// asked number is played), every chunk plays on its own random stream,
// derived from (seed, pairing, chunk number), and a pairing's result is the
// sum of its chunks. Which thread plays a chunk therefore changes nothing:
// the result is the same for every number of threads and on every machine.
//
// With a precision, a pairing stops after the first run of chunks 0..k whose
// sum has win, draw and loss standard errors of at most the precision; that
// prefix, not the order in which chunks happen to finish, decides.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "model/model.h"
#include "model/pairing.h"
#include "sim/random.h"
#include "sim/streams.h"
#include "sim/scores.h"
#include "sim/sim.h"

namespace kb {

inline constexpr int64 kReportChunkGames = 65536;
inline constexpr int64 kReportMaxGames = 1000000000000;  // per pairing
inline constexpr int kReportMaxJobs = 1024;

// One pairing of a report: which one and what its matches read.
struct ReportPairing {
    PairingId id;
    PairingSetup setup;
};

struct ReportPlan {
    std::vector<ReportPairing> pairings;
    int64 games = 0;         // per pairing; an upper bound with a precision
    double precision = 0.0;  // percentage points; 0: none, play all games
    std::uint64_t seed = 0;
    int jobs = 1;            // threads, the calling one included
};

// Standard errors in percentage points of a share count / games, and of
// the average of a per-game quantity from its sum and sum of squares (the
// sample variance); 0 for fewer than two games.
double percentError(int64 count, int64 games);
double averageError(int64 sum, int64 sumOfSquares, int64 games);
// The largest of the win, draw and loss standard errors.
double largestPercentError(const MatchTally& tally);

// What a progress line shows; filled on the calling thread.
struct ReportProgress {
    int64 gamesDone = 0;      // games played so far, all pairings
    int64 gamesBound = 0;     // all games the run may play
    int64 gamesLeft = -1;     // estimate of the games still to play; -1 unknown
    double largestError = -1; // over the pairings' results so far; -1 none yet
};
using ProgressFunction = std::function<void(const ReportProgress&)>;
// What the exact pairings report while they run: how many are done of all.
using ExactProgressFunction = std::function<void(int64 done, int64 all)>;

// Plays the plan on plan.jobs threads (the calling thread is one of them;
// fewer when the system gives no more) and returns one tally per pairing,
// in the plan's order. progress, when set, is called on the calling thread
// after each chunk it has played. With `scores`, each chunk counts its
// scores as well, summed like the tallies (the same chunks), and *scores
// gets one ScoreCounts per pairing in the plan's order. inMemory is false
// (and there are no tallies) when a thread ran out of memory.
struct PlanTallies {
    std::vector<MatchTally> tallies;
    bool inMemory = true;
};
PlanTallies runReportPlan(const ReportPlan& plan, const ProgressFunction& progress = {},
                          std::vector<ScoreCounts>* scores = nullptr);

}  // namespace kb
