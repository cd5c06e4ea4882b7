// The command line of the program: the screen program with its parameter
// file, or the headless report with its options.
#pragma once

#include <string>
#include <vector>

namespace kb {

// The program's version, as --version and the report's JSON give it.
inline constexpr const char* kProgramVersion = "4.0";

// What the command line asks for.
enum class CommandMode { Screen, Report, Help, Version, Error };
enum class ReportFormat { Text, Csv, Json };
// How the pairings' figures are found: simulated, computed exactly, or
// exactly where the cost estimate fits the budget and simulated elsewhere.
enum class ReportMethod { Sim, Exact, Auto };

// The points of a win, a draw and a defeat (a win after extra time or a
// shoot-out is a win).
struct PointsRule {
    double win = 3, draw = 1, loss = 0;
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
    std::string scoresFile;   // "" = no score distributions
    double scoresMin = 1e-9;  // scores rows below this probability are left out
    std::string error;        // for CommandMode::Error
};

// Parses the arguments after the program name. The one plain argument
// names the parameter file ("-": standard input, for the report only); a
// second one is an error; "--" ends the options.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

const char* UsageText();

}  // namespace kb
