// The match simulation: random draws and probability tests, lineup
// arithmetic, one match, the discipline matrix and the pairing statistics.
// Pure: no I/O, no allocation in a match. The engine's entry, playMatches,
// takes its rules, its lineups and its random state as arguments.
#pragma once

#include <string_view>

#include "model/model.h"
#include "sim/random.h"

namespace kb {

struct ScoreCounts;

// drawUniform(random, n) is in sim/random.h: 1..n for n >= 2 (one value of the
// random source); 1 without a draw for n < 2. The probability tests of a
// match are in sim/match_internal.h, on any draw source; the rules that the
// engine and the exact computation share are in sim/rules.h.

// ---- Lineup arithmetic -----------------------------------------------------
// (clearLineup and the pairing records' helpers are in model/model.h.)
void recomputeRowValues(Lineup& lineup);
void distributeRowValues(Lineup& lineup);
// Never fills more than the 22 entries of the table. A lineup with more
// players than fit (only possible from a hand-edited parameter file, under
// the OBF rule) is entered in the usual order until the next player does not
// fit; a doubled player is never split across the end. The players left out
// cannot be booked.
void buildDrawTable(Lineup& lineup, bool obfRule);
int16 chanceCount(const RowSet& attacker, const RowSet& defender, bool extraTime);
bool isUnbalanced(const RowSet& rowValues);

// ---- Matches on explicit state ---------------------------------------------
// The rules of a match as the engine reads them: the simulation parameters
// with the die product formed once.
struct MatchRules {
    int goalkeeperDie;
    int sweeperDie;
    int16 dieProduct;  // goalkeeperDie x sweeperDie
    int16 penaltyDie;
    int penaltyPercent;
    int penaltyMissPercent;
    int redCardRate;
    bool extraTime;
    bool shootout;
};
MatchRules rulesFrom(const SimParameters& p);

// Everything a run of matches of one pairing reads, fixed for the run. The
// lineups' draw tables must be built for the rule (buildDrawTable) and the
// chance counts be those of the unchanged lineups (chanceCount).
struct PairingSetup {
    const Lineup* team1 = nullptr;
    const Lineup* team2 = nullptr;
    const DisciplineMatrix* matrix = nullptr;
    MatchRules rules{};
    int16 chances1 = 0;
    int16 chances2 = 0;
    bool obfRule = true;
};
// The setup of two prepared lineups under the given parameters and matrix
// (the chance counts are computed here).
PairingSetup makePairingSetup(const Lineup& team1, const Lineup& team2, const SimParameters& parameters,
                              const DisciplineMatrix& matrix);

// What a run of matches adds up: 64-bit counts, regular-time goal sums and
// the sums of their squares (for the spread of the goal averages), the
// games level after regular time and those that went to a shoot-out.
struct MatchTally {
    int64 games = 0;
    int64 team1Wins = 0;
    int64 draws = 0;
    int64 team2Wins = 0;
    int64 goals1 = 0;
    int64 goals2 = 0;
    int64 goals1Squared = 0;
    int64 goals2Squared = 0;
    int64 level = 0;
    int64 shootouts = 0;
    MatchTally& operator+=(const MatchTally& o);
    bool operator==(const MatchTally&) const = default;
};

// The one entry of the engine: plays `games` matches of the pairing on the
// given random state and adds them to `tally`, and when `scores` is given
// their scores to it (sim/scores.h; the same draws either way). Nothing
// global is read or written, so runs on separate states and tallies may go
// on in parallel.
void playMatches(const PairingSetup& setup, RandomState& random, MatchTally& tally, int64 games,
                 ScoreCounts* scores = nullptr);

// Adds a tally to a pairing record of the screen program.
void addTally(PairingStats& record, const MatchTally& tally);

// The sudden death of a shoot-out can stay level for ever only when the
// kicks of both sides are certain and alike: every kick scores, or no kick
// can score. Such a shoot-out ends undecided after its five pairs and the
// match counts as a draw. Every other shoot-out is played to its end; with
// the dice and percentages in their ranges a pair of kicks decides it with
// a chance of at least 1e-4, so the bound below (a net, never reached in
// practice: the chance is below e^-100) does not change any result.
inline constexpr int kMaxSuddenDeathPairs = 1000000;
enum class ShootoutResult { Team1, Team2, Undecided };

// ---- Discipline matrix and defaults ---------------------------------------
// The start-up state of the simulation: the built-in matrix and the default
// dice, rates and rules written into `params` and `matrix` (the program
// passes its disciplineMatrix and simParameters).
void setSimulationDefaults(SimParameters& params, DisciplineMatrix& matrix);
// Sets row 1..10 of the matrix from its text (other row numbers change
// nothing). A token that is not a whole number in the 16-bit range ends the
// row; its column holds 0, as do all columns after it. Returns the number
// of columns read from the text (0 to 11).
int parseMatrixRow(DisciplineMatrix& matrix, int row, std::string_view text);
// The matrix of the ten built-in row texts, the one the simulation starts
// with.
DisciplineMatrix builtInMatrix();
// A whole number as the texts of the program write it: blanks around it are
// ignored, then an optional sign and at least one decimal digit, nothing
// else, within the 16-bit range.
bool parseInt16(std::string_view text, int16& out);

}  // namespace kb
