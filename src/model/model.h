// The shared state of the whole program: the eight lineups, the fifteen
// pairing records with their column totals, the simulation parameters, the
// discipline matrix, the display settings and the program-wide values.
//
// Everything here exists exactly once, lives for the whole run and is
// defined in model.cpp. Editors and dialogs work on copies and write them
// back on RETURN.
//
// Indexing: rows of a lineup, lineup numbers and pairing numbers are 1-based
// as the user sees them. Use the accessors (row sets take row 1..5 with
// operator[], `lineup(k)` takes 1..8, `stats(i, j)` takes 1..5 / 1..3);
// the raw arrays below are 0-based storage.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kb {

using int16 = std::int16_t;
using int32 = std::int32_t;
using int64 = std::int64_t;

// Rows of a lineup.
inline constexpr int kRowT = 1;  // goalkeeper
inline constexpr int kRowA = 2;  // sweeper
inline constexpr int kRowV = 3;  // defence
inline constexpr int kRowM = 4;  // midfield
inline constexpr int kRowS = 5;  // attack

// Five per-row figures of one kind and their total ("a set of row values
// carries the total as a sixth entry"). Rows are addressed 1..5.
struct RowSet {
    int16 row[5] = {0, 0, 0, 0, 0};
    int16 total = 0;

    int16& operator[](int r) { return row[r - 1]; }
    const int16& operator[](int r) const { return row[r - 1]; }
    bool operator==(const RowSet&) const = default;
};

// One entry of a lineup's draw table: a player named by row and value;
// row 0 marks a spare slot (or the second half of a doubled player).
struct DrawEntry {
    int16 row = 0;
    int16 value = 0;
    int16 count = 0;
    bool operator==(const DrawEntry&) const = default;
};

inline constexpr int kDrawTableSize = 22;
inline constexpr int kMaxPlayers = 11;
inline constexpr int kSlotsPerRow = 6;

struct Lineup {
    RowSet hardness;     // .total is hardnessTotal
    RowSet extraPoints;  // .total is extraPointsTotal
    RowSet rowValues;    // .total is rowValueTotal
    int16 goalkeeper = 0;
    int16 sweeper = 0;  // -1: no sweeper
    // Rows V, M, S (3..5) x slots 1..6; -1 is an empty slot. Use player().
    int16 fieldPlayers[3][kSlotsPerRow] = {{-1, -1, -1, -1, -1, -1},
                                           {-1, -1, -1, -1, -1, -1},
                                           {-1, -1, -1, -1, -1, -1}};
    DrawEntry drawTable[kDrawTableSize];  // entry k (1..22) is drawTable[k-1]
    int16 drawCount = 0;

    int16& player(int row, int slot) { return fieldPlayers[row - 3][slot - 1]; }
    int16 player(int row, int slot) const { return fieldPlayers[row - 3][slot - 1]; }
    DrawEntry& entry(int k) { return drawTable[k - 1]; }
    const DrawEntry& entry(int k) const { return drawTable[k - 1]; }

    int16 hardnessTotal() const { return hardness.total; }
    int16 extraPointsTotal() const { return extraPoints.total; }
    int16 rowValueTotal() const { return rowValues.total; }
    bool active() const { return rowValues.total > 0; }

    bool operator==(const Lineup&) const = default;
};

// How the screen program finds a pairing's figures: not looked at yet,
// being computed exactly on a worker (simulated meanwhile), computed
// exactly, or simulated (the exact computation would take longer than its
// budget). Without exact cells every pairing stays Undecided and is
// simulated.
enum class PairingMethod : std::int8_t { Undecided, Exact, Simulated, Computing };

// A pairing's exact figures: the shares (0..1) of team-1 wins, draws and
// team-2 wins, and the average regular-time goals per game of each side.
struct ExactFigures {
    double win = 0;
    double draw = 0;
    double loss = 0;
    double goals1 = 0;
    double goals2 = 0;
    bool operator==(const ExactFigures&) const = default;
};

// Results of one team-1 lineup against one team-2 lineup. The goal sums are
// 64-bit: a strong attack creates hundreds of chances a match, so 32 bits
// would overflow long before a pairing's 10,000,000 games.
//
// `method` and `exact` belong to the screen's exact cells: a pairing computed
// exactly keeps its counts at 0 and its figures in `exact`. Zeroing the
// record drops them with the counts, so a pairing whose lineups or
// parameters changed is looked at afresh. In a column total they hold the
// shares of the column's mixed total (see the scheduler's redraw).
struct PairingStats {
    int32 games = 0;
    int32 team1Wins = 0;
    int32 draws = 0;
    int32 team2Wins = 0;
    int16 chances1 = 0;
    int16 chances2 = 0;
    int64 goals1 = 0;
    int64 goals2 = 0;
    PairingMethod method = PairingMethod::Undecided;
    ExactFigures exact{};
    bool operator==(const PairingStats&) const = default;
};

inline constexpr int32 kMaxGamesPerPairing = 10000000;

struct SimParameters {
    int16 goalkeeperDie = 28;
    int16 sweeperDie = 30;
    int16 penaltyDie = 40;
    int16 penaltyPercent = 10;
    int16 penaltyMissPercent = 0;
    int16 redCardRate = 75;
    bool extraTime = false;
    bool shootout = false;
    bool obfRule = true;
    std::string disciplineMatrixFile;  // at most 80 characters
    int16 gamesPerBatch = 1000;
    bool operator==(const SimParameters&) const = default;
};

// Ten rows (die result 1..10) by eleven hardness columns (0..10).
struct DisciplineMatrix {
    int16 cell[10][11] = {};
    int16& at(int row, int hardness) { return cell[row - 1][hardness]; }
    int16 at(int row, int hardness) const { return cell[row - 1][hardness]; }
};

struct DisplaySettings {
    std::string colourSpec;  // at most 80 characters
    int16 updateFrequency = 5;
    bool operator==(const DisplaySettings&) const = default;
};

inline constexpr std::size_t kTextCapacity = 80;

// ---- The program-wide state (defined in model.cpp) -------------------------
extern Lineup lineups[8];               // 1..5 team 1 (a..e), 6..8 team 2 (x..z)
extern PairingStats pairingStats[5][3]; // [i-1][j-1]
extern PairingStats columnTotals[3];    // [j-1]
extern SimParameters simParameters;
extern DisciplineMatrix disciplineMatrix;
extern DisplaySettings displaySettings;
extern std::string parameterFileName;   // at most 80 characters
extern int16 batchCounter;
// Label of the OBF rule on the parameter line, set by the start-up.
extern std::string obfRuleLabel;

// The weights of x, y and z in the choice view (whole numbers 0..99, not
// all 0): how likely the user thinks each of team 2's lineups is.
using ChoiceWeights = std::array<int16, 3>;
inline constexpr ChoiceWeights kEvenChoiceWeights = {1, 1, 1};
extern ChoiceWeights choiceWeights;

inline Lineup& lineup(int k) { return lineups[k - 1]; }
inline Lineup& team1(int i) { return lineups[i - 1]; }
inline Lineup& team2(int j) { return lineups[4 + j]; }
inline PairingStats& stats(int i, int j) { return pairingStats[i - 1][j - 1]; }
inline PairingStats& columnTotal(int j) { return columnTotals[j - 1]; }

// Cuts a text to its capacity (texts are cut, never grown).
inline std::string cutText(std::string s, std::size_t capacity = kTextCapacity) {
    if (s.size() > capacity) s.resize(capacity);
    return s;
}

// ---- Clearing and totals ------------------------------------------------------
// clearLineup and clearPairing work on the record given; the others on the
// program's lineups, pairing records and column totals.
void clearLineup(Lineup& lineup);
void clearPairing(PairingStats& record);
void clearAllPairings();
void clearAllLineupsAndStats();
void sumColumns(int first, int last);

}  // namespace kb
