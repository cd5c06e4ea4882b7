// The optimiser as the screen's o key uses it: one search at a time on the
// screen's workers, started and watched by the main thread, which stays on
// the key loop. What the search is asked and what it answers are kept to
// what the screen shows, so that the optimiser may change behind it.
#pragma once

#include <cstdint>
#include <vector>

#include "model/model.h"

namespace kb {

// What the player chose in the dialog.
enum class ScreenVary { Players, Rows, Vms };

struct ScreenSearchRequest {
    Lineup base;                   // as stored
    std::vector<Lineup> opponents; // the other team's, as stored
    bool asTeam2 = false;          // base is a team-2 lineup
    SimParameters params;
    DisciplineMatrix matrix;
    ScreenVary vary = ScreenVary::Players;
    bool balanced = false;
    // Goalkeeper and sweeper rows below their dice (a row at its die stops
    // every shot).
    bool belowDice = false;
};

enum class ScreenSearchEnd { Completed, Budget, Escape, PairingOverBudget };

struct ScreenSearchAnswer {
    bool found = false;  // a lineup of the space was evaluated
    Lineup best;
    double before = 0;   // the given lineup's expected points
    double after = 0;    // the best one's
    bool certified = false;
    ScreenSearchEnd end = ScreenSearchEnd::Completed;
    std::int64_t evaluations = 0;
    double seconds = 0;
};

// Starts the search on the screen's workers (on the calling thread when
// there are none, returning when it is done). The expected points, the
// default search budget, pairings over the report's default budget
// simulated.
void StartScreenSearch(const ScreenSearchRequest& request);
// Asks the search to end with the best found so far: the batch in flight is
// cancelled and dropped.
void StopScreenSearch();
// Whether the answer is there.
bool ScreenSearchDone();
// The evaluations so far and the best expected points found (NaN before
// the first).
std::int64_t ScreenSearchEvaluations();
double ScreenSearchBest();
// The answer, once done; the search is over then and another may start.
ScreenSearchAnswer TakeScreenSearchAnswer();

}  // namespace kb
