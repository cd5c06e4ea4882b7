// The command line of the program: the screen program with its parameter
// file, or the headless report with its options.
#pragma once

#include <string>
#include <vector>

#include "optimise/objective.h"
#include "optimise/space.h"
#include "model/points.h"

namespace kb {

// The program's version, as --version and the report's JSON give it.
inline constexpr const char* kProgramVersion = "4.0";

// What the command line asks for.
enum class CommandMode { Screen, Report, Help, Version, Error };
enum class ReportFormat { Text, Csv, Json };
// How the pairings' figures are found: simulated, computed exactly, or
// exactly where the cost estimate fits the budget and simulated elsewhere.
enum class ReportMethod { Sim, Exact, Auto };

// The lineup optimiser's options (--optimise and those that go with it).
struct OptimiseOptions {
    int lineup = 0;               // 1..8 for a..e, x..z; 0: no optimisation
    std::vector<int> against;     // lineup numbers; empty: the other team's active ones
    ObjectiveKind objective = ObjectiveKind::Points;
    VaryMode vary = VaryMode::Players;
    bool varyHardness = false;    // with players: the hardness too
    int total = -1;               // -1: the lineup's own
    std::vector<int> bench;       // further player values (--vary players)
    std::string squadFile;        // "" = the lineup's own players
    int hardnessLow = 0, hardnessHigh = 5;  // --range H=LO-HI
    bool hardnessRangeGiven = false;
    int hardnessTotal = -1;       // -1: any
    RowPoint low = {0, 0, 0, 0, 0};
    RowPoint high = {99, 99, 99, 99, 99};
    bool balanced = false;
    int top = 1;
    int into = 0;                 // the slot that receives the best lineup; 0: none
    double searchBudget = 60;     // seconds for the whole search
    PointsRule points;
    bool methodGiven = false;     // --method given (else the optimiser computes exactly)
    bool anyOption = false;       // an option that only the optimiser reads
};

struct CommandLine {
    CommandMode mode = CommandMode::Screen;
    std::string file;         // parameter file ("" = default, "-" = standard input)
    bool fileGiven = false;
    long long games = 100000; // per pairing; with a precision the most
    bool gamesGiven = false;  // with a precision and no --games: 10^12
    std::string matrixFile;   // "" = none
    bool seedGiven = false;
    unsigned long long seed = 0;
    int jobs = 0;             // 0 = the CPUs the process may use
    double precision = 0.0;   // percentage points; 0 = none
    ReportFormat format = ReportFormat::Text;
    ReportMethod method = ReportMethod::Sim;
    double budget = 1.0;      // seconds per pairing for an exact computation
    PointsRule points;        // for the expected points
    bool pointsGiven = false; // --points given
    std::string scoresFile;   // "" = no score distributions
    double scoresMin = 1e-9;  // scores rows below this probability are left out
    std::string error;        // for CommandMode::Error
    OptimiseOptions optimise;
};

// Parses the arguments after the program name. The one plain argument
// names the parameter file ("-": standard input, for the report only); a
// second one is an error; "--" ends the options.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

const char* UsageText();

}  // namespace kb
