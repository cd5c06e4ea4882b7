// The screen program's state: clearing lineups and pairing records, and
// the column totals of the grid.
#include <algorithm>

#include "model/model.h"

namespace kb {

// Empties the players and row figures in place, while the draw table and drawCount keep what they
// held. The sweeper becomes 0, not the -1 that means no sweeper.
void clearLineup(Lineup& l) {
    l.goalkeeper = 0;
    l.sweeper = 0;
    l.hardness = RowSet{};
    l.extraPoints = RowSet{};
    l.rowValues = RowSet{};
    for (auto& row : l.fieldPlayers)
        for (int16& p : row) p = -1;
}

void clearPairing(PairingStats& record) { record = PairingStats{}; }

void clearAllPairings() {
    for (auto& row : pairingStats)
        for (PairingStats& record : row) clearPairing(record);
}

void clearAllLineupsAndStats() {
    for (Lineup& l : lineups) clearLineup(l);
    clearAllPairings();
}

void sumColumns(int first, int last) {
    // Columns outside 1..3 are skipped, so sumColumns(0, 9) redoes all three.
    for (int j = std::max(first, 1); j <= last && j <= 3; ++j) {
        PairingStats& total = columnTotal(j);
        // Clearing comes before the activity test, so a column whose team-2 lineup is inactive
        // ends at zero; goals and chances stay 0 in every total.
        clearPairing(total);
        if (!team2(j).active()) continue;
        for (int i = 1; i <= 5; ++i) {
            if (!team1(i).active()) continue;
            const PairingStats& s = stats(i, j);
            total.games += s.games;
            total.team1Wins += s.team1Wins;
            total.team2Wins += s.team2Wins;
            total.draws += s.draws;
        }
    }
}

}  // namespace kb
