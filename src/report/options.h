// The command line of the program: the screen program with its parameter
// file, or the headless report with its options. Every option is one entry
// of one table (options.cpp): its name, its value's name, its help text,
// the modes it applies to and how its value is taken; --help, the bash
// completion and the checks of the manual page come from that table.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/points.h"
#include "model/words.h"
#include "optimise/objective.h"
#include "optimise/space.h"

namespace kb {

// The program's version, as --version and the report's JSON give it.
inline constexpr const char* kProgramVersion = "4.0";

// What the command line asks for.
enum class CommandMode { Screen, Report, Help, Version, Error };
enum class ReportFormat { Text, Csv, Json };
// How the pairings' figures are found: simulated, computed exactly, or
// exactly where the cost estimate fits the budget and simulated elsewhere.
enum class ReportMethod { Sim, Exact, Auto };

inline constexpr Word<ReportFormat> kFormatWords[] = {
    {"text", ReportFormat::Text}, {"csv", ReportFormat::Csv}, {"json", ReportFormat::Json}};
inline constexpr Word<ReportMethod> kMethodWords[] = {
    {"exact", ReportMethod::Exact}, {"sim", ReportMethod::Sim}, {"auto", ReportMethod::Auto}};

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
};

// The decision table (--decide), the value of a point in a row
// (--sensitivity) and the weights of the opposing lineups (--weights).
struct DecideOptions {
    bool decide = false;
    int sensitivity = 0;  // 1..8 for a..e, x..z; 0: none
    // By lineup number 1..8; -1 where --weights does not name the lineup.
    std::array<double, 8> weights{-1, -1, -1, -1, -1, -1, -1, -1};
    bool weightsGiven = false;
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
    DecideOptions decide;
};

// The modes an option applies to: the screen program, the report, and the
// reports of their own that one option chooses (--report --optimise L,
// --report --decide, --report --sensitivity L).
enum OptionModes : unsigned {
    kScreenMode = 1u,
    kReportMode = 2u,
    kOptimiseMode = 4u,
    kDecideMode = 8u,
    kSensitivityMode = 16u,
    kEveryMode = 31u,
};

// One option. take stores the value (or, for an option without one, the
// option's effect) and returns "" or what is wrong with it, without the
// option's name, which the parser puts in front.
struct OptionEntry {
    const char* name;     // without "--"
    const char* value;    // the value's name ("N"); nullptr: takes no value
    unsigned modes;       // OptionModes
    const char* help;     // for --help, one paragraph (wrapped there)
    const char* needs;    // what the value must be, for "option --x needs ..."
    bool fileValue;       // the value is a file name (an empty one is missing)
    std::string (*words)();  // the words the completion offers for the value, blank-separated; nullptr: none
    std::string (*take)(const std::string& value, CommandLine& c);
};

// Every option, in the order --help lists them.
const std::vector<OptionEntry>& OptionTable();

// Parses the arguments after the program name. The one plain argument
// names the parameter file ("-": standard input, for the report only); a
// second one is an error; "--" ends the options.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// --help's text and the bash completion script, both from the table.
const char* UsageText();
std::string BashCompletion();

}  // namespace kb
