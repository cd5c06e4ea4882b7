// The headless report: the same matches as the screen, played on every
// core (control/reportrun.h), no terminal, the estimates printed as a
// table, CSV or JSON.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kb {

// What the command line asks for.
enum class CommandMode { Screen, Report, Help, Version, Error };
enum class ReportFormat { Text, Csv, Json };

struct CommandLine {
    CommandMode mode = CommandMode::Screen;
    std::string file;         // parameter file ("" = default)
    bool fileGiven = false;
    long long games = 100000; // per pairing; with a precision the most
    bool gamesGiven = false;  // with a precision and no --games: 10^12
    std::string matrixFile;   // "" = none
    bool seedGiven = false;
    unsigned long long seed = 0;
    int jobs = 0;             // 0 = the CPUs the process may use
    double precision = 0.0;   // percentage points; 0 = none
    ReportFormat format = ReportFormat::Text;
    std::string error;        // for CommandMode::Error
};

// Parses the arguments after the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

const char* UsageText();

// Runs the report; returns the exit status. Rows go to out, errors and
// progress to err. progress: show a progress line on err (a terminal).
int RunReport(const CommandLine& cmd, std::ostream& out, std::ostream& err, bool progress);

// The progress line's text (without the carriage return): games done,
// games per second, the largest standard error so far and, when known, the
// time left.
struct ReportProgress;
std::string FormatProgress(const ReportProgress& progress, double seconds, double precision);

}  // namespace kb
