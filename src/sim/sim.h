// The match simulation: random draws and probability tests, lineup
// arithmetic, one match, the discipline matrix and the pairing statistics.
// Pure: no I/O, no allocation in a match; the random source is reached
// through sim/random.h.
#pragma once

#include <string_view>

#include "control/model.h"

namespace kb {

// ---- Random draws and dice -------------------------------------------------
// 1..n for n >= 2 (one value of the random source); 1 without a draw for n < 2.
int16 drawUniform(int16 n);
bool shotScores(int16 goalkeeperValue, int16 sweeperValue);
bool penaltyScores(int16 goalkeeperValue);
int16 countPenalties(int16 hardness);

// ---- Lineup arithmetic -----------------------------------------------------
void clearLineup(Lineup& lineup);
void recomputeRowValues(Lineup& lineup);
void distributeRowValues(Lineup& lineup);
void buildDrawTable(Lineup& lineup, bool obfRule);
int16 chanceCount(const RowSet& attacker, const RowSet& defender, bool extraTime);
bool isUnbalanced(const RowSet& rowValues);

// ---- One match -------------------------------------------------------------
void playMatch(int i, int j, bool obfRule);

// ---- Discipline matrix and defaults ---------------------------------------
void setSimulationDefaults();
void parseMatrixRow(int row, std::string_view text);

// ---- Pairing statistics ----------------------------------------------------
void clearPairing(PairingStats& record);
void clearAllPairings();
void clearAllLineupsAndStats();
void sumColumns(int first, int last);

}  // namespace kb
